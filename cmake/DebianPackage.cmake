# cpack -G DEB in the build folder makes zarn_<version>_<arch>.deb with the
# program, the assembler, the stand-in, their manual pages, the desktop entry,
# the AppStream metadata and the icon. Depends names Debian 12's packages of
# the libraries that the programs link, and what the program loads at run
# time: the Qt platform plugins, the SVG plugin for its icon, and its fonts.
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zarn)

# strip keeps the compiler's notes in .comment, which no package needs.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program $<TARGET_FILE_NAME:zarn> $<TARGET_FILE_NAME:tasm> $<TARGET_FILE_NAME:zarn-board>)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
")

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
set(CPACK_PACKAGE_CONTACT "The Morvane Zarn developers <zarn@morvanezarn.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "8051 lab tool: editor, TASM-compatible assembler, serial upload")
# One paragraph line by line, as the control file wants it.
set(CPACK_PACKAGE_DESCRIPTION "\
The desktop tool of an 8051 microcontroller lab: write an assembly program in
the editor, assemble it with the bundled tasm.exe, an assembler compatible with
TASM 3.2 and its 8051 table, read its listing beside the source, and send the
image over a serial port to the training board's loader.
.
zarn-board plays the board's loader on a pseudo-terminal and runs what it
receives on a virtual 8051, so a program can be tried without hardware; its
headless mode runs an image and prints what the program sends, for grading.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://morvanezarn.org/")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ZARN_DEB_ARCH})
set(CPACK_DEBIAN_FILE_NAME "zarn_${PROJECT_VERSION}_${ZARN_DEB_ARCH}.deb")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libgcc-s1, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), qt6-qpa-plugins, libqt6svg6, fonts-dejavu-core, fonts-liberation")
set(CPACK_GENERATOR DEB)
include(CPack)
