# The help page the game's Help command shows when no old help file lies beside the
# program: jigsawhelp.html beside the demo puzzles, in the build folder (where ./run
# plays them) and installed.
if(PW_BUILD_QT AND PW_BUILD_DEMO)
  set(PW_HELP_PAGE ${CMAKE_BINARY_DIR}/jigsawhelp.html)
  configure_file(${CMAKE_SOURCE_DIR}/data/help/jigsawhelp.html ${PW_HELP_PAGE} COPYONLY)
  install(FILES ${PW_HELP_PAGE} DESTINATION ${PW_PROGRAM_SUBDIR})
endif()
