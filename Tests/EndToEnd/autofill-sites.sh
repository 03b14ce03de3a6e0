#!/usr/bin/env bash
# AutoFill hands a credential only to the site it belongs to, end to end: the main program keeps logins
# for a few sites in one tmux pane; the AutoFill service stand-in asks the extension, in another pane. Each
# part is a run of its own:
#   names     a bare name, a top-level domain and www.com are offered nothing; a
#             record's identity given for another site hands nothing over; malformed services are refused;
#   suffixes  a site under a public suffix below a login's domain, and another owner's site of an app's
#             name, are offered nothing, while the login's own site is;
#   lock      the main program locks under the extension's add sheet; a signal ends a request whose
#             password is on the clipboard;
#   code      a login with a one-time code hands its code over after its password; switched off, the
#             extension is asked for nothing.
set -uo pipefail
usage="usage: autofill-sites.sh names|suffixes|lock|code <Corvendale executable> <autofill-request executable> <extension bundle>"
part=${1:?$usage}
program=${2:?$usage}
service=${3:?$usage}
extension=${4:?$usage}

source "$(dirname "${BASH_SOURCE[0]}")/tmux-driver.sh"
home=$work/home
mkdir -p "$home"
master="opensesame-4812"
secret="p4ss-Mail-1"
identities="$home/.local/share/AppGroups"
run() {
  local name=$1
  shift
  start "$name" env -i HOME="$home" PATH="$PATH" TERM=screen-256color ESCDELAY=1000 "$@"
}
# request <pane> <arguments...>: one request to the extension. It sees the pane's TMUX, so that its
# clipboard is a tmux buffer of its own, which a clear deletes.
request() {
  local name=$1
  shift
  rm -f "$work/$name.status"
  tmux_ kill-session -t "$name" 2>/dev/null
  start "$name" bash -c 'exec env -i HOME="$1" PATH="$2" TERM=screen-256color ESCDELAY=1000 TMUX="$TMUX" "${@:3}"' _ "$home" "$PATH" \
    "$service" --extension "$extension" "$@"
}

# hand_over_bank [--print-secret]: asks the extension to fill in for bank.example, unlocks it and chooses
# the Bank login (which holds a one-time code).
hand_over_bank() {
  request fill "$@" list "https://bank.example/"
  expect "Master Password" "the unlock screen"
  type_ "$master"
  keys Enter
  expect "erin" "the login with a one-time code"
  select_row "Bank" "choosing the login"
  keys Enter
}
outcome() {
  for _ in $(seq $steps); do [ -f "$work/$1.status" ] && break; sleep 0.05; done
  [ -f "$work/$1.status" ] || fail "$3: the request never ended"
  [ "$(cat "$work/$1.status")" = "$2" ] || fail "$3: the request ended with status $(cat "$work/$1.status"), not $2"
}
printed() {
  for _ in $(seq $steps); do tmux_ capture-pane -p -J -t "$session" | grep -qF -- "$1" && return 0; sleep 0.05; done
  fail "$2: the pane never printed \"$1\""
}
# The command's own clipboard (a tmux buffer named after it) holds the text.
on_clipboard() { tmux_ show-buffer -b autofill-request-clipboard 2>/dev/null | grep -qF -- "$1"; }
# login <title> <username> <website>: a login with the password $secret, saved in the main program.
login() {
  session=main
  new_login "$1"
  focus "Username" "the username field of $1"
  type_ "$2"
  focus "Password" "the password field of $1"
  type_ "$secret"
  focus "Website" "the website field of $1"
  type_ "$3"
  keys C-s
  expect_not "Untitled" "saving $1"
}
# offers_nothing <request> <step>: the extension, unlocked, shows no item for the request, and Escape
# cancels it.
offers_nothing() {
  request fill --print-secret list "$1"
  expect "Master Password" "$2: the unlock screen"
  type_ "$master"
  keys Enter
  expect "No Items" "$2"
  never "$secret" "$2"
  # The search field takes the keyboard a moment after the list shows; beside other runs, more than one.
  expect_focused "Search" "$2: the search field"
  keys Escape
  outcome fill 1 "$2: Escape"
  printed '"errorDomain":"ASExtensionErrorDomain","errorCode":1' "$2: the user's cancellation"
}
# The main program's first launch, with the Mail login, which offers the AutoFill page.
with_mail() {
  run main "$program"
  first_launch "$master"
  login "Mail" "alice" "https://mail.google.com/"
  autofill_offer "the first login"
}
# Switched on, the main program writes the list of its credentials for the service.
switch_on() {
  request config configure
  expect "AutoFill" "the activation confirmation"
  keys Enter
  outcome config 0 "switching AutoFill on"
}
# The service's identity of the Mail login, in $record once the credential list names it.
mail_record() {
  for _ in $(seq $steps); do
    record=$(grep -rho '"identifier":"mail.google.com","type":"domain"},"user":"alice","recordIdentifier":"[^"]*"' "$identities" 2>/dev/null \
      | sed 's/.*"recordIdentifier":"//; s/"$//' | head -1)
    [ -n "$record" ] && break
    sleep 0.05
  done
  [ -n "$record" ] || fail "the credential list never named the Mail login"
}

names() {
  with_mail
  switch_on
  mail_record
  # Bare names and public suffixes are offered nothing.
  offers_nothing "http://mail/" "a bare name"
  offers_nothing "com" "a top-level domain"
  offers_nothing "https://www.com/login" "the site www.com"
  # The service's identity of the record for another site hands nothing over, and leaves no trace.
  request fill --print-secret provide "$record" --service "https://evil.example.net/"
  expect "Master Password" "the unlock screen of a provide request"
  type_ "$master"
  keys Enter
  outcome fill 1 "an identity for another site"
  printed '"errorDomain":"ASExtensionErrorDomain","errorCode":101' "an identity for another site"
  never "$secret" "an identity for another site"
  offers_nothing "https://evil.example.net/" "the other site afterwards"

  # Malformed services are refused at once, in one line.
  for malformed in "https://exa mple.com" "http://[::1" "https:example.com" "https://" "://example.com"; do
    env -i HOME="$home" PATH="$PATH" "$service" --extension "$extension" list "$malformed" > "$work/malformed.out" 2> "$work/malformed.err"
    [ $? = 2 ] || fail "the service \"$malformed\" was taken"
    [ "$(wc -l < "$work/malformed.err")" = 1 ] || fail "the service \"$malformed\": $(cat "$work/malformed.err")"
  done
}

suffixes() {
  with_mail
  login "Cloud" "bob" "amazonaws.com"
  login "App" "carol" "com.example.app"
  switch_on
  mail_record
  # Other owners' sites are offered nothing.
  offers_nothing "https://evil.s3.amazonaws.com/" "a site under a public suffix below the item's domain"
  offers_nothing "https://example.app/" "the web site of another owner than the app's"
  # The item's own site is still offered.
  request fill --print-secret list "https://accounts.google.com/"
  expect "Master Password" "the unlock screen"
  type_ "$master"
  keys Enter
  expect "Mail" "the item of the site's registrable domain"
  select_row "Mail" "the list taking the keyboard"
  steady
  keys Escape
  outcome fill 1 "cancelling the list"
}

lock() {
  with_mail
  switch_on
  mail_record
  # The main program locks while a new login is typed in the extension's add sheet: the request ends
  # cancelled, with its outcome printed.
  request fill --print-secret list "https://shop.example/cart"
  expect "Master Password" "the unlock screen"
  type_ "$master"
  keys Enter
  expect "No Items" "a site without items"
  focus "+" "the extension's new item button"
  keys Enter
  choose "Login" "the new item menu"
  expect "shop.example" "the new login for the site"
  focus "Username" "the new login's username field"
  type_ "dave"
  session=main
  keys C-l
  expect "Is Locked" "locking the main program"
  session=fill
  outcome fill 1 "the lock under the add sheet"
  printed '"outcome":"cancelled"' "the lock under the add sheet"
  session=main
  type_ "$master"
  keys Enter
  expect_not "Is Locked" "unlocking the main program again"
  expect_not "shop.example" "the new login that was not saved"

  # A request whose password is on the clipboard, ended by a signal: the clipboard is cleared first.
  request fill list "https://mail.google.com/"
  expect "Master Password" "the unlock screen"
  type_ "$master"
  keys Enter
  expect "alice" "the site's login after unlocking"
  select_row "Mail" "choosing the login"
  keys Enter
  expect "Copied to the clipboard" "handing the password to the clipboard"
  clipboard "$secret" "the handed-over password"
  kill -TERM "$(cat "$work/fill.pid")"
  outcome fill 0 "the signal"
  printed '"user":"alice"' "the outcome printed after the signal"
  on_clipboard "$secret" && fail "the password stayed on the clipboard after the signal"
}

code() {
  run main "$program"
  first_launch "$master"
  switch_on
  # A login with a one-time code: the extension copies the current code as it hands the password over.
  session=main
  new_login "Bank"
  focus "Username" "the username field of Bank"
  type_ "erin"
  focus "Password" "the password field of Bank"
  type_ "$secret"
  focus "Website" "the website field of Bank"
  type_ "bank.example"
  focus "Add One-Time Password" "the one-time password button"
  keys Enter
  focus "One-Time Password" "the one-time password field"
  type_ "JBSWY3DPEHPK3PXP"
  keys C-s
  expect_not "Untitled" "saving Bank"
  expect_not "Add One-Time Password" "saving Bank"
  # With --print-secret the password is printed, and nothing the extension copied outlives the command.
  hand_over_bank --print-secret
  outcome fill 0 "handing over a login with a one-time code"
  printed "\"password\":\"$secret\"" "the printed password"
  tmux_ show-buffer -b autofill-request-clipboard > /dev/null 2>&1 && fail "the copied one-time code outlived the command"
  # Without it the password goes to the clipboard first, then the code in its place, and then nothing.
  hand_over_bank
  expect "Copied to the clipboard" "the password on the clipboard"
  clipboard "$secret" "the password on the clipboard"
  keys Enter
  expect "What the extension copied (a one-time code) is on the clipboard now" "the code after the password"
  for _ in $(seq $steps); do on_clipboard "$secret" || break; sleep 0.05; done
  tmux_ show-buffer -b autofill-request-clipboard | grep -qE '^[0-9]{6}$' || fail "the clipboard holds no code after the password"
  keys Enter
  outcome fill 0 "clearing the code"
  tmux_ show-buffer -b autofill-request-clipboard > /dev/null 2>&1 && fail "the code stayed on the clipboard"

  # Switched off, the extension is asked for nothing.
  env -i HOME="$home" PATH="$PATH" "$service" --extension "$extension" disable > /dev/null || fail "switching AutoFill off"
  env -i HOME="$home" PATH="$PATH" "$service" --extension "$extension" list "https://mail.google.com/" > "$work/off.out" 2> "$work/off.err"
  [ $? = 2 ] || fail "a request to the switched-off extension did not end as refused"
  grep -qF "switched off" "$work/off.err" || fail "a request to the switched-off extension: $(cat "$work/off.err")"
}

case $part in
  names | suffixes | lock | code) "$part" ;;
  *) echo "$usage"; exit 2 ;;
esac
echo "autofill sites end to end ($part): passed"
