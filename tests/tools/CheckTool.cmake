# Runs one tool and checks its exit status and, when given, regular expressions for its standard
# output and standard error; "\n" in an expression stands for a line end.
#   cmake -DCOMMAND="tool|arg|..." -DEXPECT_EXIT=N [-DEXPECT_STDOUT=regex] [-DEXPECT_STDERR=regex]
#         -P CheckTool.cmake
string(REPLACE "|" ";" command "${COMMAND}")
execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\\n" "\n" EXPECT_STDOUT "${EXPECT_STDOUT}")
string(REPLACE "\\n" "\n" EXPECT_STDERR "${EXPECT_STDERR}")
set(report "command: ${command}\nstdout:\n${out}\nstderr:\n${err}")
if(NOT status STREQUAL EXPECT_EXIT)
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECT_EXIT}\n${report}")
endif()
if(NOT EXPECT_STDOUT STREQUAL "" AND NOT out MATCHES "${EXPECT_STDOUT}")
  message(FATAL_ERROR "standard output does not match \"${EXPECT_STDOUT}\"\n${report}")
endif()
if(NOT EXPECT_STDERR STREQUAL "" AND NOT err MATCHES "${EXPECT_STDERR}")
  message(FATAL_ERROR "standard error does not match \"${EXPECT_STDERR}\"\n${report}")
endif()
