# Starts the desktop host as a person does (java -jar winter-host.jar) from WORKDIR, with --assets
# ASSETS when given, and expects it to refuse at once: exit status 1 and, on standard error, the
# library's reason naming the directory EXPECT_PATH. A directory named by EMPTY is made first.
include(${CMAKE_CURRENT_LIST_DIR}/JvmEnvironment.cmake)
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
if(EMPTY)
  file(MAKE_DIRECTORY ${WORKDIR}/${EMPTY})
endif()
set(assets "")
if(ASSETS)
  set(assets --assets ${ASSETS})
endif()
execute_process(
  COMMAND ${environment} ${JAVA} -Djava.awt.headless=true -jar ${JAR} --library ${LIBRARY} ${assets}
          --writable ${WORKDIR}/writable --headless --skip-intro --frames 60
  WORKING_DIRECTORY ${WORKDIR}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
message("${out}")
message("${err}")
if(NOT status EQUAL 1)
  message(FATAL_ERROR "the host exited with ${status}, not 1")
endif()
foreach(expected "jni: the engine did not start: no asset tree at \"${EXPECT_PATH}\": ${EXPECT_REASON}"
                 "host: the engine did not start")
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "standard error lacks: ${expected}")
  endif()
endforeach()
if("${err}" MATCHES "ZWMainScene|sendMSG_")
  message(FATAL_ERROR "the game started: ${CMAKE_MATCH_0}")
endif()
