# How Sonaris installs: the programs in bin/, the read-only files they find
# beside themselves (Help, Skins, Sound) in share/sonaris/, plugins in the
# library folder, and what a desktop expects of a program (menu entry, icons,
# AppStream data, manual pages, shell completion). `cpack` turns the same rules
# into a Debian package.
include(GNUInstallDirs)

set(SONARIS_DATA_DIR ${CMAKE_INSTALL_DATADIR}/sonaris)
set(SONARIS_PLUGIN_DIR ${CMAKE_INSTALL_LIBDIR}/sonaris/plugins)
set(SONARIS_APP_ID ru.brenox.Sonaris)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)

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
# The example plugin, where the programs look for plugins.
if(TARGET sonaris_plugin_share)
  install(TARGETS sonaris_plugin_share LIBRARY DESTINATION ${SONARIS_PLUGIN_DIR})
endif()
foreach(folder Help Skins Sound)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} DESTINATION ${SONARIS_DATA_DIR})
  endif()
endforeach()

# Manual pages and the changelog, compressed as Debian wants them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed)
function(sonaris_gzip source name destination)
  set(out ${PROJECT_BINARY_DIR}/gz/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${PROJECT_BINARY_DIR}/gz/${name}
    COMMAND ${GZIP_PROGRAM} -9nf ${PROJECT_BINARY_DIR}/gz/${name}
    DEPENDS ${source}
    VERBATIM)
  install(FILES ${out} DESTINATION ${destination})
  set(compressed ${compressed} ${out} PARENT_SCOPE)
endfunction()
foreach(page sonaris.1 sonaris-cli.1 sonaris-standin.1)
  sonaris_gzip(${packaging}/man/${page} ${page} ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
sonaris_gzip(${packaging}/changelog changelog ${CMAKE_INSTALL_DATADIR}/doc/sonaris)

# The icon is drawn once as SVG; the fixed sizes are rendered from it.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icons)
foreach(size 16 22 24 32 48 64 128 256 512)
  set(out ${PROJECT_BINARY_DIR}/icons/${size}x${size}/${SONARIS_APP_ID}.png)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${out} ${packaging}/${SONARIS_APP_ID}.svg
    DEPENDS ${packaging}/${SONARIS_APP_ID}.svg
    VERBATIM)
  list(APPEND icons ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${packaging}/${SONARIS_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
add_custom_target(sonaris_install_files ALL DEPENDS ${compressed} ${icons})

install(FILES ${packaging}/${SONARIS_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/${SONARIS_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging}/bash-completion/sonaris-cli
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${packaging}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sonaris)

# The Debian package: sonaris_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sonaris)
set(CPACK_PACKAGE_VENDOR Brenox)
set(CPACK_PACKAGE_CONTACT "Brenox <sonaris@brenox.ru>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "media client for the VKontakte social network")
# The long description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Sonaris searches VKontakte's audio and video pages, groups the many uploads
of one song into one track, estimates each upload's bitrate and lists the
results; from the lists files go into a download manager that keeps its
queue between runs. The user interface is in Russian.

The package holds the desktop program (sonaris), the same engine for the
terminal (sonaris-cli) and stand-in web services for trying both without an
account (sonaris-standin).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://brenox.ru/")
# Libraries come from dpkg-shlibdeps. Qt loads its platform plugins itself,
# which no library dependency shows, and without one the window cannot open;
# its own texts in Russian come from the translations package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
