# The fuzz targets need clang's libFuzzer, and their libraries built with the fuzzing coverage
# and the sanitizers, so they get a build of their own in BUILD/fuzz, configured and built as a
# step of this one. Only the fuzz targets are built there; the rest of the tree is built here.
include(ExternalProject)

ExternalProject_Add(kardwerk_fuzz_build
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${PROJECT_BINARY_DIR}/fuzz
    CMAKE_ARGS
        -DCMAKE_CXX_COMPILER=${KARDWERK_CLANGXX}
        -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
        -DCMAKE_BUILD_TYPE=RelWithDebInfo
        -DKARDWERK_FUZZ=ON
        -DKARDWERK_BUILD_GUI=OFF
        -DKARDWERK_BUILD_TESTS=OFF
        -DKARDWERK_BUILD_BENCH=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target kardwerk_fuzz_targets
    # The sub-build decides itself what changed; without this a changed source would not reach it.
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")

# Every target over its seeds and its crashers, as a regression test.
if(KARDWERK_BUILD_TESTS)
    add_test(NAME FuzzCorpus
             COMMAND ${PROJECT_SOURCE_DIR}/tests/fuzz/run-corpus.sh ${PROJECT_BINARY_DIR}/fuzz)
endif()
