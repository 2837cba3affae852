# quorvel_add_fuzz_target(<name> SOURCES <files...> LIBRARIES <targets...> [MAX_LEN <bytes>])
# One fuzz target: its sources define LLVMFuzzerTestOneInput (and, if they need it,
# LLVMFuzzerInitialize) and check what they read beyond "no crash", failing through
# FUZZ_CHECK. Its seed corpus is corpus/<name>/ beside the calling CMakeLists.txt, and
# <name>.dict there, if present, is its libFuzzer dictionary. MAX_LEN is the longest input
# libFuzzer makes (its own default otherwise), for readers that must stay fast on long text.
#
# Every build gets fuzz_<name>_replay, which feeds each corpus file through the same check,
# as the ctest test fuzz_<name>_corpus. With QUORVEL_FUZZ, fuzz_<name> is the libFuzzer
# binary that scripts/fuzz.sh runs; the list of them is written to fuzz-targets.txt in the
# build tree.
set(QUORVEL_FUZZ_COMMON ${CMAKE_CURRENT_LIST_DIR}/../tests/fuzz/common)

function(quorvel_add_fuzz_target name)
    cmake_parse_arguments(ARG "" "MAX_LEN" "SOURCES;LIBRARIES" ${ARGN})
    if(NOT ARG_MAX_LEN)
        set(ARG_MAX_LEN "-")
    endif()
    set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
    set(dict ${CMAKE_CURRENT_SOURCE_DIR}/${name}.dict)
    if(NOT IS_DIRECTORY ${corpus})
        message(FATAL_ERROR "fuzz target ${name} has no seed corpus ${corpus}")
    endif()

    add_executable(fuzz_${name}_replay ${ARG_SOURCES} ${QUORVEL_FUZZ_COMMON}/replay.cpp)
    target_link_libraries(fuzz_${name}_replay PRIVATE ${ARG_LIBRARIES})
    target_include_directories(fuzz_${name}_replay PRIVATE ${QUORVEL_FUZZ_COMMON})
    target_compile_options(fuzz_${name}_replay PRIVATE -Werror)
    set(workdir ${PROJECT_BINARY_DIR}/test-work/fuzz_${name}_corpus)
    file(MAKE_DIRECTORY ${workdir})
    add_test(NAME fuzz_${name}_corpus COMMAND fuzz_${name}_replay ${corpus}
             WORKING_DIRECTORY ${workdir})
    set_tests_properties(fuzz_${name}_corpus PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8"
        LABELS fuzz TIMEOUT 300)

    if(QUORVEL_FUZZ)
        add_executable(fuzz_${name} ${ARG_SOURCES})
        target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBRARIES})
        target_include_directories(fuzz_${name} PRIVATE ${QUORVEL_FUZZ_COMMON})
        target_compile_options(fuzz_${name} PRIVATE -Werror)
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
        if(NOT EXISTS ${dict})
            set(dict "-")
        endif()
        set_property(GLOBAL APPEND PROPERTY QUORVEL_FUZZ_TARGETS
            "${name} $<TARGET_FILE:fuzz_${name}> ${corpus} ${dict} ${ARG_MAX_LEN}")
        if(NOT TARGET quorvel_fuzzers)
            add_custom_target(quorvel_fuzzers)
        endif()
        add_dependencies(quorvel_fuzzers fuzz_${name})
    endif()
endfunction()

# Writes fuzz-targets.txt: one line per target, "name binary corpus dictionary max_len"
# ("-" for no dictionary, no max_len).
function(quorvel_write_fuzz_targets)
    get_property(targets GLOBAL PROPERTY QUORVEL_FUZZ_TARGETS)
    list(JOIN targets "\n" text)
    file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/fuzz-targets.txt CONTENT "${text}\n")
endfunction()
