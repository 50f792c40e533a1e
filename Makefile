# Convenience entry points; everything goes through CMake + Ninja in build/.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench fuzz clean

deps:
	./scripts/install-deps

# The benchmarks are built with everything else (so a break in them shows in
# `make test`, which CI runs); only `make bench` runs them.
configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DPELORIAN_BENCH=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the program and its resources: the tests and benchmarks are left for
# `make test`.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target pelorian
	./scripts/run-app $(BUILD)/bin/pelorian

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

BENCHES = pelorian_bench pelorian_bound_bench pelorian_window_bench pelorian_midi_bench pelorian_editor_bench pelorian_undo_bench pelorian_list_bench pelorian_edit_bench pelorian_read_bench
# Every benchmark runs, even after one failed a check; the target then
# fails, naming each that did.
bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(BENCHES) test_mainwindow
	@failed=; \
	for b in $(BENCHES); do \
	  QT_QPA_PLATFORM=offscreen $(BUILD)/bin/$$b || failed="$$failed $$b"; \
	done; \
	PELORIAN_RANDOM_SESSIONS=2000 QT_QPA_PLATFORM=offscreen $(BUILD)/bin/test_mainwindow --gtest_filter='RandomSessions.*' \
	  || failed="$$failed RandomSessions"; \
	if [ -n "$$failed" ]; then echo "make bench: FAILED:$$failed"; exit 1; fi

# The fuzz targets (clang, ASan + UBSan) in their own build folder; each runs
# FUZZ_SECONDS from seed corpora the tests' byte builders write.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz:
	./scripts/install-deps fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DPELORIAN_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	./scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
