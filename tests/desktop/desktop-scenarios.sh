# The scenarios of desktop-test.sh, run in order on one lab folder.

lab="$work/lab"
mkdir -p "$lab"
program='; blink: toggles P1.0, then sends a greeting
P1.0    .equ    90h
        .org    0
start:  mov     r7,#10
loop:   cpl     P1.0
        acall   delay
        djnz    r7,loop
        sjmp    start
delay:  mov     r6,#200
wait:   djnz    r6,wait
        ret
msg:    .text   "Morvane Zarn"
        .db     0
        .end'

# The board stand-in on a pseudo-terminal; board_device is its terminal.
start_board() {
  "$board" --quiet --record "$work/board.rec" >"$work/board.out" 2>>"$work/board.log" &
  pids+=($!)
  wait_for 10 test -s "$work/board.out" || fail "the board stand-in did not start"
  board_device=$(head -n 1 "$work/board.out")
}
board_has_received() { [ -f "$work/board.rec" ] && [ "$(wc -l <"$work/board.rec")" -ge "$1" ]; }
board_bytes() { awk '{ print $2 }' "$work/board.rec"; }
caption_is() { [ "$(xdotool getwindowname "$window")" = "$1" ]; }

echo "== start-up with no serial port at all"
start_zarn "$lab"
expect_equal "caption" "Morvane Zarn" "$(xdotool getwindowname "$window")"
expect_equal "results pane" $'Results\nCOM1 error' "$(pane_text results)"

echo "== typing a program into the editor"
type_program <<<"$program"
expect_equal "editor" "$program" "$(pane_text editor)"

echo "== Save as to a new file"
click_button "Save as"
answer_dialog "Save As" "$lab/blink.asm"
wait_for 10 test -s "$lab/blink.asm" || fail "blink.asm was not written"
expect_equal "file with CR LF line ends" "$(sed 's/$/\r/' <<<"$program")" "$(cat "$lab/blink.asm")"
expect_equal "caption after Save as" "Morvane Zarn" "$(xdotool getwindowname "$window")"

echo "== TASM with the bundled assembler"
click_button TASM
wait_for 20 test -s "$lab/work.lst" || fail "no listing"
listing=$(pane_text results)
expect_equal "listing in the results pane" "$(tr -d '\r' <"$lab/work.lst")" "$listing"
expect_equal "no assembly errors" "tasm: Number of errors = 0" "$(tail -n 1 <<<"$listing")"
[ -s "$lab/work.bin" ] || fail "no image"
stop_zarn

echo "== F4, Shift+F4 and a double click lead from the listing to the source"
errors="$work/errors"
mkdir -p "$errors"
echo_program='; echo: sends back what it receives
SBUF    .equ    99h
        .org    0
start:  acall   getc
        mov     SBUF,a
wait:   jnb     TI,wait
        clr     TI
        sjmp    start
        .end'
# What the focused control has selected, through its copy.
selected_text() {
  echo -n "<nothing copied>" | xclip -selection clipboard >/dev/null 2>&1
  xdotool key ctrl+c
  sleep 0.2
  timeout 60 xclip -o -selection clipboard
}
source_line() { sed -n "${1}p" <<<"$echo_program"; }
# Line $1 (from 0) of the results pane, as long as the listing needs no scrolling.
double_click_results_line() { xdotool mousemove --window "$window" 400 $((61 + 15 * $1)) click --repeat 2 --delay 80 1; }
start_zarn "$errors"
type_program <<<"$echo_program"
click_button TASM
wait_for 20 test -s "$errors/work.lst" || fail "no listing"
listing=$(pane_text results)
expect_equal "four messages" "tasm: Number of errors = 4" "$(tail -n 1 <<<"$listing")"
for step in "F4 4" "F4 6" "F4 7" "F4 7" "F4 4" "shift+F4 7" "shift+F4 7" "shift+F4 6"; do
  xdotool key "${step% *}"
  expect_equal "${step% *} selects line ${step#* }" "$(source_line "${step#* }")" "$(selected_text)"
done
double_click_results_line 5  # 0005   0002 F5 99   mov SBUF,a
expect_equal "double click on a listed line" "$(source_line 5)" "$(selected_text)"
double_click_results_line 6  # work.asm line 0006: Label not found: (TI)
expect_equal "double click on a message" "$(source_line 6)" "$(selected_text)"
xdotool key F4
expect_equal "F4 after the double click" "$(source_line 7)" "$(selected_text)"
expect_equal "results pane kept" "$listing" "$(pane_text results)"
expect_equal "editor kept" "$echo_program" "$(pane_text editor)"
stop_zarn

echo "== Run against the board stand-in"
start_board
start_zarn "$lab" --com1 "$board_device"
expect_equal "COM1 found at start-up" $'Results\nCOM1 ok' "$(pane_text results)"
click_button Open
answer_dialog Open "$lab/blink.asm"
# The dialog is gone from the screen a moment before the handler sets the caption.
wait_for 10 caption_is "Morvane Zarn     $lab/blink.asm"
expect_equal "caption after Open" "Morvane Zarn     $lab/blink.asm" "$(xdotool getwindowname "$window")"
expect_equal "opened program" "$program" "$(pane_text editor)"
click_button Run
wait_for 60 board_has_received "$(stat -c %s "$lab/work.bin")" || fail "the board did not get the image"
expect_equal "dump in the results pane" "$(expected_dump "$lab/work.bin")" "$(pane_text results)"
expect_equal "bytes the board received" "$(image_bytes "$lab/work.bin")" "$(board_bytes)"
if [ -n "${ZARN_SCREENSHOT:-}" ]; then
  click 150 380  # ends the selections that copying made
  click 520 400
  click 380 40  # the bare form between the controls
  sleep 0.3
  import -window "$window" "$ZARN_SCREENSHOT" && echo "screenshot: $ZARN_SCREENSHOT"
fi

echo "== TASM in a read-only folder"
chmod 555 "$lab"
click_button TASM
rule=---------------------------
expect_equal "error box" "$(printf '%s\n' $rule Zarn $rule 'Datei work.asm kann nicht erstellt werden.' $rule OK $rule)" "$(error_box)"
chmod 755 "$lab"
expect_equal "results pane kept" "$(expected_dump "$lab/work.bin")" "$(pane_text results)"
stop_zarn

echo "== zarn-board --with-zarn: the program with the stand-in as its COM1"
rm -f "$work/board.rec"
(cd "$lab" && exec "$board" --with-zarn --quiet --record "$work/board.rec") \
  >"$work/with-zarn.out" 2>>"$work/board.log" &
pids+=($!)
with_zarn=$!
wait_for 20 window_shown '^Morvane Zarn' || fail "the window did not come up: $(cat "$work/board.log")"
window=$(visible_window '^Morvane Zarn')
expect_equal "COM1 is the stand-in" $'Results\nCOM1 ok' "$(pane_text results)"
click_button Run
wait_for 60 board_has_received "$(stat -c %s "$lab/work.bin")" || fail "the board did not get the image"
expect_equal "image from the folder it was started in" "$(image_bytes "$lab/work.bin")" "$(board_bytes)"
xdotool windowkill "$window"
wait_for 10 eval '! kill -0 "$with_zarn" 2>/dev/null' || fail "the stand-in outlived the program"
expect_equal "no mount left behind" "" "$(grep zarn- /proc/self/mountinfo)"

echo "== zarn-board --with-zarn --run: the uploaded program runs on the virtual board"
hello='; hello: greets at 9600 baud, then blinks P1.0
TMOD    .equ    89h
TH1     .equ    8Dh
TL1     .equ    8Bh
SCON    .equ    98h
SBUF    .equ    99h
TR1     .equ    8Eh
TI      .equ    99h
P1.0    .equ    90h
        .org    0
        mov     TMOD,#20h
        mov     TH1,#0FDh
        mov     TL1,#0FDh
        mov     SCON,#50h
        setb    TR1
        mov     dptr,#text
next:   clr     a
        movc    a,@a+dptr
        jz      blink
        mov     SBUF,a
        jnb     TI,$
        clr     TI
        inc     dptr
        sjmp    next
blink:  cpl     P1.0
        mov     r7,#250
outer:  mov     r6,#250
inner:  djnz    r6,inner
        djnz    r7,outer
        sjmp    blink
text:   .db     "hello",13,10,0
        .end'
virtual="$work/virtual"
mkdir -p "$virtual"
# On a terminal of its own, as in a student's terminal window; script keeps
# what the stand-in draws there.
(cd "$virtual" && exec script -qfec "$(printf '%q ' "$board" --with-zarn --run --uart-log "$work/uart.log")" "$work/screen.log") \
  </dev/null >/dev/null 2>>"$work/board.log" &
pids+=($!)
with_zarn=$!
wait_for 20 window_shown '^Morvane Zarn' || fail "the window did not come up: $(cat "$work/board.log")"
window=$(visible_window '^Morvane Zarn')
type_program <<<"$hello"
click_button TASM
wait_for 20 test -s "$virtual/work.lst" || fail "no listing"
expect_equal "no assembly errors" "tasm: Number of errors = 0" "$(pane_text results | tail -n 1)"
click_button Run
serial_says() { [ "$(cat "$work/uart.log")" = "$1" ]; }
wait_for 60 serial_says $'hello\r' || fail "the program's serial text: $(od -c "$work/uart.log")"
expect_equal "the program's serial text" "$(printf 'hello\r\n' | od -An -c)" "$(od -An -c "$work/uart.log")"
# The lamp of P1.0 in each picture drawn: lit, then dark, then lit again.
p1_lamp() { grep -a -o 'P1   [^K]*K' "$work/screen.log" | sed '/31m/s/.*/lit/; /^lit$/!s/.*/dark/' | uniq | tr '\n' ' '; }
lamp_blinks() { [[ "$(p1_lamp)" == *"lit dark lit"* ]]; }
wait_for 60 lamp_blinks || fail "the lamp of P1.0 did not blink: $(p1_lamp)"
echo "ok: the lamp of P1.0 blinks"
grep -a -q 'hello' "$work/screen.log" || fail "no hello on the stand-in's terminal"
echo "ok: hello on the stand-in's terminal"
xdotool windowkill "$window"
wait_for 10 eval '! kill -0 "$with_zarn" 2>/dev/null' || fail "the stand-in outlived the program"
expect_equal "terminal given back after the last picture" $'\e[?1049l' \
  "$(grep -a -o $'P1   \\|\e\\[?1049[hl]' "$work/screen.log" | tail -n 1)"

if [ -n "$build" ]; then
  echo "== installed into a fresh prefix, started from its desktop entry"
  prefix="$work/prefix"
  cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install failed"
  # The uninstall line of README.md removes what the manifest lists.
  expect_equal "every installed file in the manifest" "$(find "$prefix" ! -type d | sort)" \
    "$(sort "$build/install_manifest.txt")"
  entry="$prefix/share/applications/zarn.desktop"
  expect_equal "menu category" "Categories=Development;Electronics;" "$(grep '^Categories=' "$entry")"
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$(sed -n 's/^Icon=//p' "$entry").svg" ] || fail "no icon"
  zarn=$(sed -n 's/^Exec=//p' "$entry")
  expect_equal "entry starts the installed program" "$prefix/bin/zarn" "$zarn"
  mkdir -p "$work/fresh"
  start_zarn "$work/fresh"
  type_program <<<"$program"
  click_button TASM
  wait_for 20 test -s "$work/fresh/work.lst" || fail "the installed program found no assembler"
  expect_equal "installed assembler's listing" "$(tr -d '\r' <"$lab/work.lst")" "$(pane_text results)"
  stop_zarn
fi

echo "all desktop scenarios passed"
