# make run: install what the build and the tool need, build the tool, start it on the simulated
# reader.
# make test: install what the tests need too, build everything, run every test.
# make sanitize: the same tests on a build of their own with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan); any report, a leak included, fails the test.
# make bench: the benchmarks. make format: clang-format every source; make format-check: fail
# on any source that clang-format would change.
# WERROR=ON makes every warning fail the build (CI builds so).
BUILD ?= build
SANITIZE_BUILD ?= build-asan
JOBS ?= $(shell nproc)
WERROR ?= OFF
SOURCES = git ls-files '*.cpp' '*.h'

.PHONY: deps test-deps configure-tool tool configure build run test sanitize bench format \
	format-check clean

deps:
	@bash scripts/install-deps.sh

test-deps:
	@bash scripts/install-deps.sh test

# The tool's configuration leaves the tests as they are: a first configuration builds them
# only where GoogleTest and Google Benchmark are installed.
configure-tool: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

tool: configure-tool
	@cmake --build $(BUILD) -j $(JOBS) --target rfid-tool

configure: test-deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
	  -DRFID_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: tool
	RFID_USB=sim $(BUILD)/bin/rfid-tool

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Leaks are looked for too (detect_leaks=1): the suite, Qt included, runs clean, so any leak
# report is ours to mend.
sanitize: test-deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRFID_SANITIZE=ON \
	  -DBUILD_TESTING=ON -DRFID_WERROR=$(WERROR) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:strict_string_checks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

bench: build
	bash scripts/run-benchmarks.sh $(BUILD)

format:
	@$(SOURCES) | xargs clang-format -i

format-check:
	@$(SOURCES) | xargs clang-format --dry-run --Werror

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
