# Writes the bytes of IN as a C array NAME into the header OUT.
file(READ ${IN} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUT} "/* Made from ${IN} by EmbedFile.cmake. */\nstatic const unsigned char ${NAME}[] = {\n    ${bytes}\n};\n")
