// Prints how long tasm takes for a generated 20,000-line source.
#include "tasm/Assembler.h"
#include "MemoryLoader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Counts the whole generated source, header and final .end included.
constexpr int kLines = 20000;
constexpr int kRuns = 7;

// Twenty lines per block, touching macros, locals, data, branches and conditionals.
std::string GeneratedSource() {
  std::string source =
      "P1      .equ    90h\n"
      "TI      .equ    99h\n"
      "#define LOAD(reg,val) mov reg,#val\n"
      "#define FAST\n"
      "        .org    0\n"
      "        ljmp    main\n"
      "sub:    ret\n"
      "main:\n";
  int lines = 8;
  for (int block = 0; lines + 20 <= kLines - 1; ++block, lines += 20) {
    std::string n = std::to_string(block);
    // Masked to 0-255 so that the immediates and .db values stay within a byte past block 255.
    std::string b = std::to_string(block & 0xFF);
    source += "        .module m" + n +
              "\n"
              "blk" +
              n + ":  mov     a,#" + b + "        ; block " + n +
              "\n"
              "        add     a,r" +
              std::to_string(block % 8) +
              "\n"
              "        mov     30h,40h\n"
              "        cjne    a,#10,_skip\n"
              "        djnz    r7,blk" +
              n +
              "\n"
              "_skip:  inc     dptr\n"
              "        mov     dptr,#blk" +
              n +
              "+2*3\n"
              "        lcall   sub\n"
              "        .db     \"text\", " +
              b +
              ", 0\n"
              "        .dw     blk" +
              n +
              ", $+2\n"
              "        LOAD(r3, " +
              b +
              ")\n"
              "#ifdef FAST\n"
              "        orl     P1,#01h\n"
              "#else\n"
              "        anl     P1,#0FEh\n"
              "#endif\n"
              "        jnb     TI,$\n"
              "        setb c \\ clr a \\ nop\n"
              "\n";
  }
  while (lines++ < kLines - 1) source += "; filler\n";
  return source + "        .end\n";
}

}  // namespace

int main() {
  const std::string source = GeneratedSource();
  // The loader holds the source under work.asm, the name Assemble is then asked for.
  MemoryLoader loader({{"work.asm", source}});
  std::vector<double> ms;
  tasm::Result result;
  for (int run = 0; run < kRuns; ++run) {
    auto start = std::chrono::steady_clock::now();
    result = tasm::Assemble("work.asm", loader);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  // After sorting the seven times, index 3 is the median and the ends are the minimum and maximum.
  std::sort(ms.begin(), ms.end());
  // The sizes and error count come from the last run's result.
  std::printf("tasm: %d lines, %zu bytes, %d errors, listing %zu bytes\n", kLines,
              result.image.Binary().size(), result.errors, result.listing.size());
  std::printf("tasm: assemble median %.1f ms (min %.1f, max %.1f, %d runs)\n", ms[ms.size() / 2],
              ms.front(), ms.back(), kRuns);
  // Exit status 1 when the last assembly reported errors, so a source the assembler rejects shows
  // in the status.
  return result.errors == 0 ? 0 : 1;
}
