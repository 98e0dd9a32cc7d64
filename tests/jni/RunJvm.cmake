# Runs one case of JniBridgeTest under -Xcheck:jni; fails on a non-zero exit and on any warning or
# error the JNI checker prints, since it reports many misuses without stopping the program.
set(environment "")
if(PRELOAD)
  set(environment ${CMAKE_COMMAND} -E env LD_PRELOAD=${PRELOAD}
      ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0)
endif()
execute_process(
  COMMAND ${environment} ${JAVA} -Xcheck:jni -Djava.awt.headless=true -Dwinter.host.record=true -cp ${CLASSPATH}
          com.zelkoria.english.winter.JniBridgeTest ${LIBRARY} ${PROBE} ${ASSETS} ${CASE}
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
