# Writes the stand-in's test signing key (KEY, a PEM file) into a source file (OUT).
file(READ ${KEY} pem)
file(WRITE ${OUT} "// Made by the build from ${KEY}.\n#include \"standin/update/TestKey.h\"\n\n"
  "namespace sonaris::standin {\nconst char kUpdateTestKeyPem[] = R\"(${pem})\";\n}\n")
