# How Sonaris installs: the programs in bin/, the read-only files they find
# beside themselves (Help, Skins, Sound) in share/sonaris/, plugins in the
# library folder.
include(GNUInstallDirs)

set(SONARIS_DATA_DIR ${CMAKE_INSTALL_DATADIR}/sonaris)
set(SONARIS_PLUGIN_DIR ${CMAKE_INSTALL_LIBDIR}/sonaris/plugins)

# The programs find those files relative to their own folder (core/ResourcePath.cpp),
# so the installed tree works under any prefix it is moved to.
file(RELATIVE_PATH data_from_bin /${CMAKE_INSTALL_BINDIR} /${SONARIS_DATA_DIR})
file(RELATIVE_PATH plugins_from_bin /${CMAKE_INSTALL_BINDIR} /${SONARIS_PLUGIN_DIR})
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/core/ResourcePath.cpp
  TARGET_DIRECTORY sonaris_base
  PROPERTIES COMPILE_DEFINITIONS
    "SONARIS_DATA_FROM_BIN=\"${data_from_bin}\";SONARIS_PLUGINS_FROM_BIN=\"${plugins_from_bin}\";SONARIS_BUILD_DIR=\"${PROJECT_BINARY_DIR}\";SONARIS_SOURCE_DIR=\"${PROJECT_SOURCE_DIR}\"")

foreach(program sonaris sonaris-cli sonaris-standin)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
foreach(folder Help Skins Sound)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} DESTINATION ${SONARIS_DATA_DIR})
  endif()
endforeach()
