# Installation and the Debian package.
#
# Installed layout (GNUInstallDirs, prefix configurable):
#   <libexecdir>/pieceworks/   jigsaw, jigsaw-pages, pieceworks, all.pzkt, QuellmoraJigsaw and its pages,
#                              jigsawhelp.html (the page the Help command shows)
#   <bindir>/                  jigsaw, pieceworks, QuellmoraJigsaw: relative symbolic links
#                              into <libexecdir>/pieceworks
#   <datadir>/applications/    quellmora-jigsaw.desktop (the demo puzzle),
#                              quellmora-jigsaw-skinned.desktop (the skinned demo puzzle)
#   <datadir>/metainfo/        org.example.pieceworks*.metainfo.xml: AppStream data of the
#                              two demo puzzles and of the tool
#   <datadir>/icons/hicolor/   NxN/apps/quellmora-jigsaw.png
#   <mandir>/man1/             jigsaw.1.gz, pieceworks.1.gz
#   <docdir>/                  README.md, README.tool.md, copyright, CREDITS.md (of the demo content),
#                              CREDITS.skinned.md (of the skinned demo's content)
# The game and the tool find all.pzkt in the folder of their own executable, which they
# read from /proc/self/exe; that path has the links resolved, so starting them through
# <bindir> finds the library in <libexecdir>/pieceworks without a wrapper script.

include(GNUInstallDirs)
# Documentation goes to <datarootdir>/doc/pieceworks, after the package, unless given.
if("$CACHE{CMAKE_INSTALL_DOCDIR}" STREQUAL "")
  set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/pieceworks)
endif()

# The version, for `pieceworks --version` and `jigsaw --version`: a generated header
# uPzVersion.h (PW_VERSION_STRING, kPzVersion), through the interface target
# pieceworks_version.
set(PW_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/uPzVersion.h.in ${PW_GENERATED_DIR}/uPzVersion.h @ONLY)
add_library(pieceworks_version INTERFACE)
target_include_directories(pieceworks_version INTERFACE ${PW_GENERATED_DIR})
target_link_libraries(pieceworks PRIVATE pieceworks_version)
if(PW_BUILD_QT)
  target_link_libraries(jigsaw PRIVATE pieceworks_version)
  target_link_libraries(jigsaw-pages PRIVATE pieceworks_version)
endif()

set(PW_PROGRAM_SUBDIR ${CMAKE_INSTALL_LIBEXECDIR}/pieceworks)

# Programs and the template library, side by side.
set(pw_programs pieceworks)
if(PW_BUILD_QT)
  list(APPEND pw_programs jigsaw)
endif()
install(TARGETS ${pw_programs} RUNTIME DESTINATION ${PW_PROGRAM_SUBDIR})
install(FILES ${PW_TEMPLATE_LIBRARY} DESTINATION ${PW_PROGRAM_SUBDIR})
set(pw_links ${pw_programs})
if(PW_BUILD_QT)
  # The page host lies beside the game and is started by it, not by the user; a puzzle
  # program written elsewhere finds it where it is installed.
  install(TARGETS jigsaw-pages RUNTIME DESTINATION ${PW_PROGRAM_SUBDIR})
  target_compile_definitions(pieceworks_qt PRIVATE
    PW_PAGE_HOST_DIR="${CMAKE_INSTALL_PREFIX}/${PW_PROGRAM_SUBDIR}")
endif()
if(PW_BUILD_QT AND PW_BUILD_DEMO)
  # The demo puzzle is bound again for installation, to a stripped copy of the game: a
  # bound executable is installed byte for byte and cannot be stripped afterwards (that
  # would cut off the project appended behind the ELF image).
  get_directory_property(pw_demo_executable DIRECTORY ${CMAKE_SOURCE_DIR}/data/demo
    DEFINITION PW_DEMO_EXECUTABLE)
  get_directory_property(pw_demo_project DIRECTORY ${CMAKE_SOURCE_DIR}/data/demo
    DEFINITION PW_DEMO_PROJECT)
  get_filename_component(pw_demo_name ${pw_demo_executable} NAME)
  set(pw_stage ${CMAKE_BINARY_DIR}/install-stage)
  add_custom_command(OUTPUT ${pw_stage}/${pw_demo_name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${pw_stage}
    COMMAND ${CMAKE_STRIP} $<TARGET_FILE:jigsaw> -o ${pw_stage}/jigsaw
    COMMAND pieceworks bind ${pw_stage}/jigsaw ${pw_demo_project} -o ${pw_stage}/${pw_demo_name}
    DEPENDS pieceworks jigsaw ${pw_demo_project}
    COMMENT "Binding the demo puzzle to a stripped game for installation"
    VERBATIM)
  add_custom_target(pieceworks_demo_stage ALL DEPENDS ${pw_stage}/${pw_demo_name})
  # The project is made by a command of another folder: only a target-level dependency
  # orders them under every generator (Unix Makefiles knows no rule for the file here).
  add_dependencies(pieceworks_demo_stage pieceworks_demo)
  install(PROGRAMS ${pw_stage}/${pw_demo_name} DESTINATION ${PW_PROGRAM_SUBDIR})
  # Its pages lie beside it, where the game looks for the pages of an appended project.
  get_directory_property(pw_demo_pages DIRECTORY ${CMAKE_SOURCE_DIR}/data/demo
    DEFINITION PW_DEMO_PAGES_DIR)
  if(pw_demo_pages)
    install(DIRECTORY ${pw_demo_pages} DESTINATION ${PW_PROGRAM_SUBDIR})
  endif()
  list(APPEND pw_links ${pw_demo_name})

  # The skinned demo puzzle is bound to the same stripped game, which the command above
  # leaves in the stage folder.
  get_directory_property(pw_skin_demo_executable DIRECTORY ${CMAKE_SOURCE_DIR}/data/demo-skin
    DEFINITION PW_SKIN_DEMO_EXECUTABLE)
  get_directory_property(pw_skin_demo_project DIRECTORY ${CMAKE_SOURCE_DIR}/data/demo-skin
    DEFINITION PW_SKIN_DEMO_PROJECT)
  get_filename_component(pw_skin_demo_name ${pw_skin_demo_executable} NAME)
  add_custom_command(OUTPUT ${pw_stage}/${pw_skin_demo_name}
    COMMAND pieceworks bind ${pw_stage}/jigsaw ${pw_skin_demo_project} -o ${pw_stage}/${pw_skin_demo_name}
    DEPENDS pieceworks ${pw_stage}/${pw_demo_name} ${pw_skin_demo_project}
    COMMENT "Binding the skinned demo puzzle to a stripped game for installation"
    VERBATIM)
  add_custom_target(pieceworks_demo_skin_stage ALL DEPENDS ${pw_stage}/${pw_skin_demo_name})
  add_dependencies(pieceworks_demo_skin_stage pieceworks_demo_skin pieceworks_demo_stage)
  install(PROGRAMS ${pw_stage}/${pw_skin_demo_name} DESTINATION ${PW_PROGRAM_SUBDIR})
  list(APPEND pw_links ${pw_skin_demo_name})
  install(FILES ${CMAKE_SOURCE_DIR}/data/demo-skin/CREDITS.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
    RENAME CREDITS.skinned.md)
  install(FILES ${CMAKE_SOURCE_DIR}/data/demo-skin/quellmora-jigsaw-skinned.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()

# The links in <bindir> and the manual pages (which name the installed folders) are
# written at install time, so that they follow the prefix given to `cmake --install
# --prefix` or CPack.
find_program(PW_GZIP gzip REQUIRED)
set(pw_man_sources ${CMAKE_SOURCE_DIR}/data/man/pieceworks.1)
if(PW_BUILD_QT)
  list(APPEND pw_man_sources ${CMAKE_SOURCE_DIR}/data/man/jigsaw.1)
endif()
install(CODE "
  set(PW_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(PW_PROGRAM_SUBDIR \"${PW_PROGRAM_SUBDIR}\")
  set(PW_MANDIR \"${CMAKE_INSTALL_MANDIR}\")
  set(PW_DOCDIR \"${CMAKE_INSTALL_DOCDIR}\")
  set(PW_LINKS \"${pw_links}\")
  set(PW_MAN_SOURCES \"${pw_man_sources}\")
  set(PW_VERSION \"${PROJECT_VERSION}\")
  set(PW_GZIP \"${PW_GZIP}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/InstallLinksAndManuals.cmake\")
")

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/data/linux/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/tools/pieceworks/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
  RENAME README.tool.md)

# The demo puzzle's desktop entry and icons. The icon is drawn in
# data/linux/quellmora-jigsaw.mvg (ImageMagick's vector format) and rendered at the
# hicolor sizes.
set(PW_ICON_SIZES 48 64 128 256)
if(PW_BUILD_QT AND PW_BUILD_DEMO)
  install(FILES ${CMAKE_SOURCE_DIR}/data/demo/CREDITS.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/data/linux/quellmora-jigsaw.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

  find_program(PW_CONVERT NAMES convert REQUIRED
    DOC "ImageMagick's convert, to draw the icons of the demo puzzle")
  set(pw_icon_source ${CMAKE_SOURCE_DIR}/data/linux/quellmora-jigsaw.mvg)
  set(pw_icon_master ${CMAKE_BINARY_DIR}/icons/quellmora-jigsaw-256.png)
  add_custom_command(OUTPUT ${pw_icon_master}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
    COMMAND ${PW_CONVERT} -background none -size 256x256 mvg:${pw_icon_source}
            -strip PNG32:${pw_icon_master}
    DEPENDS ${pw_icon_source}
    COMMENT "Drawing the icon of the demo puzzle"
    VERBATIM)
  set(pw_icons)
  foreach(size ${PW_ICON_SIZES})
    set(png ${CMAKE_BINARY_DIR}/icons/quellmora-jigsaw-${size}.png)
    if(NOT size EQUAL 256)
      add_custom_command(OUTPUT ${png}
        COMMAND ${PW_CONVERT} ${pw_icon_master} -resize ${size}x${size} -strip PNG32:${png}
        DEPENDS ${pw_icon_master}
        VERBATIM)
    endif()
    list(APPEND pw_icons ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME quellmora-jigsaw.png)
  endforeach()
  add_custom_target(pieceworks_icons ALL DEPENDS ${pw_icons})
endif()

# The help page beside the demo puzzles, and the AppStream metadata of the programs.
include(${CMAKE_SOURCE_DIR}/cmake/HelpPage.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/AppStream.cmake)

# The Debian package: `cpack -G DEB` in the build folder, or the target `package`.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pieceworks)
set(CPACK_PACKAGE_VENDOR "Pieceworks")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "jigsaw puzzle game that carries its own content")
set(CPACK_PACKAGE_DESCRIPTION
  "A jigsaw-puzzle game for the Linux desktop. One executable holds the game and,
appended behind it, a puzzle project: pictures, wallpapers, piece-edge templates,
difficulty ranges, sounds, skins, menus, banners and HTML pages. The package holds
the game, the demo puzzle Quellmora Jigsaw Demo with its menu entry, and pieceworks,
the command-line tool that packs, binds and inspects puzzle projects.")
set(CPACK_PACKAGE_CONTACT "Pieceworks developers <pieceworks@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Strips what install(TARGETS) installs; the demo puzzle is stripped before binding.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries the programs link come from dpkg-shlibdeps (with the browser's helper
# process, which libqt6webenginecore6's shlibs add). What Qt and GStreamer load at run
# time is named here: the GStreamer elements that play WAV, MIDI (fluidsynth, with a
# soundfont in /usr/share/sounds/sf2), MP3 and WMA, a sound output, and fonts for the
# HTML pages and skins.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(PW_BUILD_QT)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, timgm6mb-soundfont | fluid-soundfont-gm, fonts-dejavu-core")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "gstreamer1.0-plugins-ugly, gstreamer1.0-libav, gstreamer1.0-pulseaudio | gstreamer1.0-pipewire, qt6-qpa-plugins, fonts-liberation2, xdg-utils")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# The installation test: installs into a temporary root and checks the layout, the tool's
# version, the desktop entry, the icons and the manual pages; and the package's control
# data and file list when a package has been built.
if(PW_BUILD_TESTS)
  add_test(NAME install_layout
    COMMAND ${CMAKE_SOURCE_DIR}/tests/packaging/check_install.sh
            ${CMAKE_BINARY_DIR} ${CMAKE_INSTALL_BINDIR} ${PW_PROGRAM_SUBDIR}
            ${CMAKE_INSTALL_DATADIR} ${CMAKE_INSTALL_MANDIR} ${PROJECT_VERSION}
            $<IF:$<BOOL:${PW_BUILD_QT}>,qt,noqt>
            $<IF:$<AND:$<BOOL:${PW_BUILD_QT}>,$<BOOL:${PW_BUILD_DEMO}>>,demo,nodemo>)
  set_tests_properties(install_layout PROPERTIES LABELS packaging)
endif()
