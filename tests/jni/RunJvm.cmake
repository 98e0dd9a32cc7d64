# Runs one case of JniBridgeTest under -Xcheck:jni; fails on a non-zero exit and on any warning or
# error the JNI checker prints, since it reports many misuses without stopping the program.
# WORKDIR, when given, is the JVM's working directory, where a relative ASSETS starts.
include(${CMAKE_CURRENT_LIST_DIR}/JvmEnvironment.cmake)
set(workdir "")
if(WORKDIR)
  set(workdir WORKING_DIRECTORY ${WORKDIR})
endif()
execute_process(
  COMMAND ${environment} ${JAVA} -Xcheck:jni -Djava.awt.headless=true -Dwinter.host.record=true -cp ${CLASSPATH}
          com.zelkoria.english.winter.JniBridgeTest ${LIBRARY} ${PROBE} ${ASSETS} ${CASE}
  ${workdir}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
message("${out}")
message("${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the JVM exited with ${status}")
endif()
foreach(stream out err)
  if("${${stream}}" MATCHES "(WARNING|FATAL ERROR) in native method|JNI call made|[Ww]arning: JNI|checkJni|Xcheck")
    message(FATAL_ERROR "-Xcheck:jni complained: ${CMAKE_MATCH_0}")
  endif()
endforeach()
