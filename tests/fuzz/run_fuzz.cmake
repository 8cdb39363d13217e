# Runs the fuzz target briefly and reproducibly: a fresh scratch corpus beside the binary (the seed
# inputs in the sources are only read), a fixed random seed and a fixed number of runs.
file(REMOVE_RECURSE ${FUZZ_BINARY_DIR}/corpus)
file(MAKE_DIRECTORY ${FUZZ_BINARY_DIR}/corpus)
execute_process(
    COMMAND ${FUZZ_BINARY_DIR}/fuzz_cipher -seed=1 -runs=8000 -max_len=1024
            -artifact_prefix=${FUZZ_BINARY_DIR}/ ${FUZZ_BINARY_DIR}/corpus ${SEEDS_DIR}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "fuzz_cipher failed (${result}); the input that failed is in ${FUZZ_BINARY_DIR}")
endif()
