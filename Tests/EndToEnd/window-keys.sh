#!/usr/bin/env bash
# The window's keys as a person leans on them. A new item nothing was typed into goes by Escape, by a
# click on Cancel and by Return on Cancel, without a question and without being saved. Whatever shows in
# front of the window and however it goes (an alert's buttons by Tab and Return, the share sheet's Copy,
# another installation's save arriving for the item shown), Alt-, and the menu's Settings, Ctrl-N, Ctrl-E
# and Alt-Shift-C work afterwards.
set -uo pipefail
program=${1:?usage: window-keys.sh <Corvendale executable>}

source "$(dirname "${BASH_SOURCE[0]}")/tmux-driver.sh"
container=$work/container
mkdir -p "$container" "$work/home-first" "$work/home-second"
master="opensesame-4812"
launch() {
  start "$1" env -i HOME="$work/home-$1" PATH="$PATH" TERM=screen-256color ESCDELAY=1000 CORVENDALE_CLOUDKIT_FOLDER="$container" "$program"
}

# focus_button <text> <step>: Tab until the button showing the text is drawn in reverse (40 presses at
# most); a text field's cursor on the same line is not the button's focus.
focus_button() {
  steady
  for _ in $(seq 40); do
    styled | grep -qE $'\e\\[([0-9]+;)*7m *'"$(literal "$1")" && return 0
    press Tab
  done
  fail "$2: Tab never reached the button \"$1\""
}
# new_item <step>: Ctrl-N, until the new item's title has the keyboard.
new_item() {
  keys C-n
  expect "Untitled" "$1: Ctrl-N"
  expect_focused "Title" "$1: the new item's title"
}
# gone_without_question <step>: the untouched new item went, and nothing asked about it.
gone_without_question() {
  expect_not "Untitled" "$1"
  never "Discard Changes?" "$1"
}
# keys_work <step>: Alt-, opens the settings and Escape closes them, the menu bar's Settings is not
# dimmed, and Ctrl-N opens a new item that Escape lets go.
keys_work() {
  keys M-,
  expect "Authentication & Security" "$1: Alt-, afterwards"
  press Escape
  expect_not "Authentication & Security" "$1: Escape on the settings"
  keys F10
  expect "Settings..." "$1: the application menu"
  # A dimmed entry is drawn faint.
  styled | grep -F "Settings..." | grep -qE $'\e\\[([0-9]+;)*2(;[0-9]+)*m *Settings' && fail "$1: Settings is dimmed"
  press Escape
  expect_not "Settings..." "$1: Escape on the menu"
  new_item "$1"
  press Escape
  gone_without_question "$1: Escape on the new item afterwards"
}
# viewing_keys_work <title> <password> <step>: with the item shown, Ctrl-E edits it and Escape leaves the
# editing, and Alt-Shift-C copies its password.
viewing_keys_work() {
  keys C-e
  expect "Done" "$3: Ctrl-E afterwards"
  press Escape
  expect_not "Done" "$3: Escape on the unchanged edit"
  tmux_ delete-buffer 2>/dev/null
  keys M-C
  clipboard "$2" "$3: Alt-Shift-C afterwards"
}

launch first
first_launch "$master"

# An untouched new item goes by each way out.
new_item "Escape on a new item"
press Escape
gone_without_question "Escape on a new item"
new_item "a click on Cancel"
click "Cancel" "the new item's Cancel"
gone_without_question "a click on Cancel"
new_item "Return on Cancel"
focus_button "Cancel" "the new item's Cancel"
keys Enter
gone_without_question "Return on Cancel"
expect "No Items" "no item saved"

# A new item with a letter typed asks first; its question answered by Tab and Return (Discard Changes)
# leaves every key working.
new_item "a typed new item"
type_ "x"
keys Escape
expect "Discard Changes?" "Escape on a typed new item"
press Tab
keys Enter
expect_not "Discard Changes?" "answering the question by Tab and Return"
keys_work "the question answered"
# Tab went from Keep Editing to Discard Changes: nothing was saved.
expect "No Items" "the typed new item discarded"

# The share sheet's Copy.
new_login "Forum"
keys Tab
type_ "kim"
keys Tab
type_ "pa55word"
keys C-s
autofill_offer "saving the login"
expect "Share" "the saved login"
click "Share" "the header's Share"
expect "Share in Plain Text?" "the share confirmation"
keys Enter
expect "Copy" "the share sheet"
click "Copy" "the share sheet's Copy"
expect_not "Share in Plain Text?" "the share sheet gone"
keys_work "the share sheet's Copy"
click "Forum" "the login in the list"
expect "Share" "the login shown"
viewing_keys_work "Forum" "pa55word" "the share sheet's Copy"

# Another installation's save arriving for the item shown.
launch second
expect "Is Locked" "the second installation"
type_ "$master"
keys Enter
expect "Forum" "the login on the second installation"
click "Forum" "the login on the second installation"
expect "Share" "the login shown on the second installation"
session=first
keys C-e
expect "Done" "editing on the first installation"
focus "Notes" "the notes on the first installation"
type_ "changed on the first"
keys C-s
expect_not "Done" "saving on the first installation"
session=second
keys C-r
expect "changed on the first" "the save arriving on the second installation"
viewing_keys_work "Forum" "pa55word" "a save arriving"
keys_work "a save arriving"

keys C-q
ended 0 "quitting the second installation"
session=first
keys C-q
ended 0 "quitting the first installation"
echo "window keys end to end: passed"
