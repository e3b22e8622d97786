# The two commands of the README. Everything else is CMake's.
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
TSAN_DIR ?= build-tsan
ASAN_LISTS_DIR ?= build-asan-lists
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The program and the sanitized tree are built with clang, with precompiled headers: in about half
# of gcc's processor time. The thread-sanitized and list trees keep the default compiler.
CLANG := -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
# A tree that another compiler configured is configured afresh: on a change of compiler CMake
# drops the cache itself, and with it the options given below, such as the build type.
FORGET_OTHER_COMPILER = if [ -f $(1)/CMakeCache.txt ] && \
	! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$$' $(1)/CMakeCache.txt; then \
	echo "$(1) was configured with another compiler: configuring it afresh"; \
	rm -rf $(1)/CMakeCache.txt $(1)/CMakeFiles; fi

.PHONY: run test deps build build-asan test-asan build-tsan test-tsan build-asan-lists \
	test-asan-lists check-format check-safe-writes check-layers check-fuzz-seeds \
	check-message-boxes fuzz

deps:
	tools/setup-deps

build: deps
	@$(call FORGET_OTHER_COMPILER,$(BUILD_DIR))
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) $(CLANG)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	tools/run-qvn $(BUILD_DIR)

# The fuzz targets that read their seeds in make test share the sanitized tree's libraries. It
# copies the shipped data that the optimised build made rather than making it again with its
# instrumented tools.
build-asan: build
	@$(call FORGET_OTHER_COMPILER,$(ASAN_DIR))
	cmake -S . -B $(ASAN_DIR) $(CMAKE_FLAGS) $(CLANG) -DQV_WITH_QT=OFF -DQV_SANITIZE=ON \
		-DQV_SHIPPED_DATA_FROM=$(abspath $(BUILD_DIR))/stage -DQV_FUZZ=ON -DQV_FUZZ_COVERAGE=OFF
	cmake --build $(ASAN_DIR) -j $(JOBS)

test-asan: build-asan
	cd $(ASAN_DIR) && ctest --output-on-failure -j $(JOBS)

# ThreadSanitizer: the fill engine's tests and the window tests whose work runs on threads.
# Not part of `make test`: the thread-sanitized Qt build takes too long for every run.
build-tsan: deps
	cmake -S . -B $(TSAN_DIR) $(CMAKE_FLAGS) -DQV_SANITIZE=thread
	cmake --build $(TSAN_DIR) -j $(JOBS)

test-tsan: build-tsan
	cd $(TSAN_DIR) && ctest --output-on-failure -j $(JOBS) -R '^(fill|words_ui|app_ui_threads)$$'

# AddressSanitizer over the window tests of the word lists that puzzles borrow from the main
# window (the whole program built with it, Qt left as it is). Not part of `make test`.
build-asan-lists: deps
	cmake -S . -B $(ASAN_LISTS_DIR) $(CMAKE_FLAGS) -DQV_SANITIZE=ON
	cmake --build $(ASAN_LISTS_DIR) -j $(JOBS) --target test_app_ui

test-asan-lists: build-asan-lists
	cd $(ASAN_LISTS_DIR) && ctest --output-on-failure -R '^app_ui_lists$$'

check-format: deps
	tools/check-format

check-safe-writes:
	tools/check-safe-writes

check-layers:
	tools/check-layers

check-message-boxes:
	tools/check-message-boxes

check-fuzz-seeds: build-asan
	tools/run-fuzzers -b $(ASAN_DIR) 0

# Fuzzes every target for FUZZ_SECONDS each, FUZZ_JOBS at once; inputs that fail become seeds.
# Not part of `make test`.
FUZZ_SECONDS ?= 120
FUZZ_JOBS ?= 3
fuzz: deps
	tools/run-fuzzers -j $(FUZZ_JOBS) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

test: check-format check-safe-writes check-layers check-message-boxes build test-asan \
	check-fuzz-seeds
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
