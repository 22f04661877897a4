# Zoom, T-Color and BG-Color rebuild the toolbar inside the click of one of its own buttons. What
# Qt's button code reads after the command returns is Qt's own, uninstrumented code, which the
# sanitizer build cannot watch; valgrind can. (Valgrind and the sanitizers do not mix.)
# Two confirmation boxes up at once run the same way: a key between them reaches one box once; a
# dialog opened while a box waits may rebuild the toolbar inside the click of another button. The
# regular expressions of the file dialog run uncompiled, since valgrind cannot follow JIT code.
if(NOT ROTAMARK_SANITIZE)
  find_program(VALGRIND_PROGRAM valgrind REQUIRED)
  foreach(run
      "toolbar_test|RecordingWindowTest.CommandMayReplaceTheToolbarItCameFrom"
      "commands_test|*ZoomCyclesAndRebuildsTheToolbar:*TransparentColorRebuildsTheToolbarWithItsSwatch/Toolbar:*BackgroundColorAsksThenClearsInTheNewColour/Toolbar:*OneKeyWithTwoBoxesUpAnswersOneBox:*KeysAimedAtAnotherDialogWhileTheBoxWaitsStayThere")
    string(REPLACE "|" ";" parts "${run}")
    list(GET parts 0 program)
    list(GET parts 1 filter)
    add_test(NAME ${program}_toolbar_rebuild_under_valgrind
      COMMAND ${VALGRIND_PROGRAM} --error-exitcode=1 -q $<TARGET_FILE:${program}> --gtest_filter=${filter})
    set_tests_properties(${program}_toolbar_rebuild_under_valgrind PROPERTIES
      ENVIRONMENT "ROTAMARK_BIN=${CMAKE_BINARY_DIR}/bin;QT_ENABLE_REGEXP_JIT=0" TIMEOUT 240)
  endforeach()
endif()
