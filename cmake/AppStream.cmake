# AppStream metadata in <datadir>/metainfo: one component for each installed puzzle
# program (launched by its desktop entry) and one for the tool. The build fills in the
# version, its release date, the project's address and the sizes of the screenshots,
# which are kept in data/screenshots (scripts/screenshots makes them from the running
# demos) and published under PW_SCREENSHOT_URL.

# The date version PROJECT_VERSION was released; set it with the version.
set(PW_RELEASE_DATE 2026-12-15)
set(PW_HOMEPAGE "https://pieceworks.example.org/" CACHE STRING "The project's home page")
set(PW_SCREENSHOT_URL "${PW_HOMEPAGE}screenshots" CACHE STRING
  "Where the screenshots of data/screenshots are published")

# Width and height of a PNG file, from its header.
function(pw_png_size file width_var height_var)
  file(READ ${file} header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${file} is no PNG file")
  endif()
  string(SUBSTRING "${header}" 32 8 width)
  string(SUBSTRING "${header}" 40 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  set(${width_var} ${width} PARENT_SCOPE)
  set(${height_var} ${height} PARENT_SCOPE)
endfunction()

# pw_metainfo(TEMPLATE SCREENSHOT): <id>.metainfo.xml from TEMPLATE (<id>.metainfo.xml.in)
# with the size of data/screenshots/SCREENSHOT, installed.
function(pw_metainfo template screenshot)
  get_filename_component(name ${template} NAME)
  string(REGEX REPLACE "\\.in$" "" name ${name})
  set(shot ${CMAKE_SOURCE_DIR}/data/screenshots/${screenshot})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${shot})
  pw_png_size(${shot} PW_SHOT_WIDTH PW_SHOT_HEIGHT)
  configure_file(${template} ${CMAKE_BINARY_DIR}/metainfo/${name} @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/metainfo/${name} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endfunction()

pw_metainfo(${CMAKE_SOURCE_DIR}/data/linux/org.example.pieceworks.metainfo.xml.in pieceworks-inspect.png)
if(PW_BUILD_QT AND PW_BUILD_DEMO)
  pw_metainfo(${CMAKE_SOURCE_DIR}/data/linux/org.example.pieceworks.quellmorajigsaw.metainfo.xml.in
    quellmora-jigsaw.png)
  pw_metainfo(${CMAKE_SOURCE_DIR}/data/demo-skin/org.example.pieceworks.quellmorajigsawskinned.metainfo.xml.in
    quellmora-jigsaw-skinned.png)
endif()
