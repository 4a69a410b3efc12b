# cpack -G DEB in the build folder makes zarn_<version>_<arch>.deb with the
# program, the assembler, the stand-in, the desktop entry and the icon.
# Depends names Debian 12's packages of the libraries that the programs
# link, and what the program loads at run time: the Qt platform plugins,
# the SVG plugin for its icon, and its fonts.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zarn RENAME copyright)

find_program(ZARN_DPKG dpkg)
if(ZARN_DPKG)
  execute_process(COMMAND ${ZARN_DPKG} --print-architecture
                  OUTPUT_VARIABLE ZARN_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE)
else()
  set(ZARN_DEB_ARCH amd64)
endif()

set(CPACK_PACKAGE_NAME zarn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Morvane Zarn developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "8051 lab tool: editor, TASM-compatible assembler, serial upload")
set(CPACK_PACKAGE_DESCRIPTION "Write 8051 assembly, assemble it with the bundled tasm.exe and send \
the image over a serial port to a training board; zarn-board plays the board.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Morvane Zarn developers")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ZARN_DEB_ARCH})
set(CPACK_DEBIAN_FILE_NAME "zarn_${PROJECT_VERSION}_${ZARN_DEB_ARCH}.deb")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libgcc-s1, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), qt6-qpa-plugins, libqt6svg6, fonts-dejavu-core, fonts-liberation")
set(CPACK_GENERATOR DEB)
include(CPack)
