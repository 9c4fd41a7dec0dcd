# Two entry points for a fresh Debian machine: `make run` and `make test`. Both install
# what is missing first (apt-get as root), then build.
BUILD := build
# The sanitizer build: clang with the address and undefined-behaviour sanitizers, and the
# fuzz targets. `make san-test` (the last step of `make test`) runs the unit and server
# tests in it and replays the seed corpus of each fuzz target; the tests labelled `outside`
# (Chromium, LibreOffice) are left out there, since the sanitizers watch only our code.
SAN_BUILD := build-san
FUZZ_SECONDS ?= 60
# Package names that Debian 12 (bookworm) and 13 (trixie) both install: unversioned where
# Debian has them (clang's runtime: libclang-rt-dev follows the release's clang), and
# Boost's headers (1.81 or later) chosen from what apt-cache offers (tools/boost_package.sh:
# libboost-dev on 13, libboost1.81-dev on 12, whose default is 1.74). BOOST is worked out
# only by the targets that install.
APT_BUILD_FIXED := g++ cmake ninja-build pkg-config nlohmann-json3-dev zlib1g-dev \
                   libgtest-dev libcurl4-openssl-dev
BOOST = $(shell tools/boost_package.sh)
APT_BUILD = $(APT_BUILD_FIXED) $(BOOST)
APT_RUN := xdg-utils
APT_TEST := chromium xvfb xauth fonts-dejavu-core culmus python3 openssl \
            unzip python3-docx libreoffice-writer-nogui poppler-utils fonts-liberation2 \
            fonts-noto-color-emoji clang libclang-rt-dev desktop-file-utils shared-mime-info \
            libglib2.0-bin clang-format
# `make deb`: dpkg-shlibdeps (dpkg-dev) and file, which CPack uses to find the executables.
APT_DEB := dpkg-dev file

# The Windows form: cross-built with mingw-w64 (the -posix flavour has std::thread), tested
# under wine. googletest ships the GoogleTest sources that the cross-build compiles; the
# header-only libraries come from the same Debian packages as the Linux build's.
WIN_BUILD := $(BUILD)/windows
APT_WINDOWS = g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev icoutils \
	nlohmann-json3-dev $(BOOST) googletest cmake ninja-build nsis
# The Windows installer that `make windows` builds beside TovrelHunt.exe.
INSTALLER := $(WIN_BUILD)/TovrelHunt-Setup-1.0.0.exe
APT_WINE := wine wine64 xvfb fonts-dejavu-core python3 openssl curl

.PHONY: run test check format-check lint-js build san san-test fuzz deps deps-test bench clean format \
        windows deps-windows deps-wine test-windows bench-windows install uninstall deb deps-deb

# Where `make install` puts the program, its desktop entry, icon and file type: the
# person's own ~/.local, or /usr/local for root. `make install PREFIX=/opt/x` chooses.
PREFIX ?= $(if $(filter 0,$(shell id -u)),/usr/local,$(HOME)/.local)

run: deps build
	@tools/ensure_browser.sh
	$(BUILD)/tovrel-hunt

test: deps deps-test deps-deb build
	cd $(BUILD) && ctest --output-on-failure -j2 --timeout 300
	node --test tests/js/*.test.js
	$(MAKE) lint-js
	cd tests/pages && npm ci --no-audit --no-fund --loglevel=error
	node --test tests/pages/*.test.js
	timeout 300 tests/linux/install.sh
	$(MAKE) test-windows
	$(MAKE) san-test

# The everyday loop on a built tree: the C++ files' format, unit tests, server tests without
# outside programs (Chromium, LibreOffice, wine) and the page-script tests.
check: format-check lint-js build
	cd $(BUILD) && ctest --output-on-failure -j2 --timeout 300 -LE outside
	node --test tests/js/*.test.js

# The tree's JavaScript (page scripts, tests, benchmarks, tools) under ESLint's recommended
# rules and the line and quoting rules of tools/lint/eslint.config.js. ESLint is a test tool
# from npm, installed into tools/lint when its pinned versions are not there yet.
LINT = tools/lint
lint-js:
	@command -v npm >/dev/null 2>&1 || \
	  { echo "Missing npm; install it with: make deps-test (as root or with sudo)" >&2; exit 1; }
	@[ $(LINT)/node_modules/.package-lock.json -nt $(LINT)/package-lock.json ] || \
	  (cd $(LINT) && npm ci --no-audit --no-fund --loglevel=error)
	$(LINT)/node_modules/.bin/eslint -c $(LINT)/eslint.config.js web tests/js tests/pages bench tools

# Every C++ file of the tree as .clang-format lays it out (`make format` rewrites them).
CXX_FILES = $$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'fuzz/*.cpp')
format-check:
	@command -v clang-format >/dev/null 2>&1 || \
	  { echo "Missing clang-format; install it with: make deps-test (as root or with sudo)" >&2; exit 1; }
	clang-format --dry-run -Werror $(CXX_FILES)

# The Windows form: the unit tests and a smoke test of TovrelHunt.exe, under wine, in a
# prefix of its own made on first use. Each part has a time limit, so a hung wine cannot
# hold the run; the scripts end their wineserver when they finish.
test-windows: windows deps-wine
	cmake --build $(WIN_BUILD) --target unit_tests
	timeout 900 tests/windows/unit.sh
	timeout 600 tests/windows/smoke.sh
	timeout 600 tests/windows/installer.sh

windows: deps-windows
	cmake -S . -B $(WIN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake
	cmake --build $(WIN_BUILD) --target tovrel-hunt
	makensis -V2 -NOCD -INPUTCHARSET UTF8 -DEXE="$(CURDIR)/$(WIN_BUILD)/TovrelHunt.exe" \
		-DICON="$(CURDIR)/$(WIN_BUILD)/generated/TovrelHunt.ico" -DOUT="$(CURDIR)/$(INSTALLER)" \
		packaging/windows/installer.nsi

deps-windows:
	@tools/install_packages.sh $(APT_WINDOWS)

deps-wine:
	@tools/install_packages.sh $(APT_WINE)

# Start to first answer of TovrelHunt.exe under wine beside the Linux build's, in one run.
bench-windows: build windows deps-wine
	bench/startup_wine.sh

# The program as a desktop program of this system: the executable, a desktop entry that
# opens .hunt files, the icon in the hicolor sizes and the hunt file type, then the MIME
# and desktop databases brought up to date where their tools exist. `make uninstall`
# removes exactly those files again; `make deb` packs the same files for apt.
install: build
	cmake --install $(BUILD) --prefix "$(PREFIX)"
	tools/desktop_databases.sh "$(PREFIX)"

uninstall:
	tools/uninstall.sh $(BUILD) "$(PREFIX)"

deb: deps-deb build
	cd $(BUILD) && cpack -G DEB

deps-deb:
	@tools/install_packages.sh $(APT_DEB)

# On a machine without the build packages this names them and the command that installs
# them, rather than leaving the reader with CMake's first missing package.
build:
	@tools/install_packages.sh --check $(APT_BUILD_FIXED)
	@test -e /usr/include/boost/beast/http/parser.hpp || \
	  { echo "Missing Boost's headers; install them with: make deps (as root or with sudo)" >&2; exit 1; }
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD)

san:
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DHUNT_FUZZ=ON
	cmake --build $(SAN_BUILD)

san-test: deps deps-test san
	cd $(SAN_BUILD) && ctest --output-on-failure -j2 --timeout 600 -LE outside

# Runs each fuzz target for FUZZ_SECONDS from the seed corpus in fuzz/corpus.
fuzz: deps deps-test san
	tools/fuzz.sh $(SAN_BUILD) $(FUZZ_SECONDS)

deps:
	@tools/install_packages.sh $(APT_BUILD) $(APT_RUN)

deps-test:
	@tools/install_packages.sh $(APT_TEST)
	@command -v node >/dev/null 2>&1 || tools/install_packages.sh nodejs
	@command -v npm >/dev/null 2>&1 || tools/install_packages.sh npm

bench: deps deps-test build
	$(BUILD)/startup_bench $(BUILD)/tovrel-hunt
	node bench/core_bench.js
	node bench/store_bench.js
	node bench/docx_doc.js | $(BUILD)/docx_bench
	cd tests/pages && npm ci --no-audit --no-fund --loglevel=error
	node bench/pdf_bench.js
	node bench/game_bench.js
	node bench/kit_bench.js
	node bench/editor_bench.js
	node bench/picture_bench.js
	node bench/open_file_bench.js
	$(MAKE) bench-windows

format:
	clang-format -i $(CXX_FILES)

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
