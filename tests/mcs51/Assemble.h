/*
 * Assembles one test program with the bundled tasm.exe into a fresh temporary folder, reads back
 * the binary image, deletes the output files and the folder, and returns the bytes. It returns an
 * empty vector if the folder cannot be made or the assembler does not exit with status 0.
 */
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

// Assembles a program from tests/mcs51/programs with the bundled tasm.exe;
// the image, or empty when that failed.
inline std::vector<std::uint8_t> Assemble(const std::string& name) {
  // mkdtemp replaces the XXXXXX in place, so the template must be a writable array.
  char folder[] = "/tmp/mcs51-program-XXXXXX";
  if (mkdtemp(folder) == nullptr) return {};
  const std::string source = std::string(MCS51_PROGRAMS) + "/" + name + ".asm";
  const std::string image = std::string(folder) + "/work.bin";
  const std::string listing = std::string(folder) + "/work.lst";
  std::vector<std::string> args = {TASM_EXE, "-51", "-b", source, image, listing};
  std::vector<char*> argv;
  // posix_spawn takes non-const char pointers; they point into args, which outlives the spawn
  // call.
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The assembler's standard output goes to /dev/null so it does not fill the test log.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // The status stays -1 if the spawn fails, which makes the final check return an empty vector.
  int status = -1;
  if (posix_spawn(&pid, TASM_EXE, &actions, nullptr, argv.data(), environ) == 0)
    waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  // The image is read before the files are removed, and the status is checked only after the
  // clean-up, so the temporary folder is removed on both paths.
  std::ifstream file(image, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
  for (const std::string& made : {image, listing}) std::remove(made.c_str());
  rmdir(folder);
  if (status != 0) return {};
  return bytes;
}
