# Every library of a fuzz build is instrumented for libFuzzer's coverage and
# built with AddressSanitizer and UndefinedBehaviorSanitizer. The function
# check is left out: clang 14 cannot emit it for coroutines.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "HATDASH_FUZZ needs clang (CC=clang CXX=clang++); found ${CMAKE_CXX_COMPILER_ID}")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                    -fno-sanitize-recover=undefined -fno-omit-frame-pointer
                    "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/compat/SourceLocation.h")
add_link_options(-fsanitize=address,undefined)
