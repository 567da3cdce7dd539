# A terminal smaller than 80 by 24 shows a notice instead of the windows;
# once it is large enough the content comes back.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
[[ -n "$E2E_TERMDEMO" ]] || e2e_fail "the path of telvox_termdemo is the third argument"

e2e_start -x 60 -y 20 "$E2E_TERMDEMO"
e2e_wait_for "Telvox needs a terminal of at least 80 by 24 characters."
e2e_expect_screen "Please enlarge this window."
e2e_screen_has "Telvox terminal demo" && e2e_fail "the content shows on a terminal that is too small"

# Neither keys nor clicks reach the windows the notice hides.
e2e_send_keys b
e2e_click 10 7
sleep 0.5  # both reach the program while the notice still shows
e2e_resize 80 25
e2e_wait_for "Telvox terminal demo"
e2e_expect_screen "smiley ☺ note ♪"
e2e_screen_has "key 66 ch 98" && e2e_fail "a key typed on the notice reached the program"
e2e_expect_screen "resize 80 x 25"
e2e_screen_has "Please enlarge" && e2e_fail "the notice stays after the terminal grew"
e2e_screen_has "mouse down" && e2e_fail "a click on the notice reached the program"
e2e_click 10 7
e2e_wait_for "mouse up x 10 y 7 button 1"

# Shrinking again brings the notice back at once.
e2e_resize 79 25
e2e_wait_for "Please enlarge this window."
e2e_resize 100 30
e2e_wait_for "resize 100 x 30"

e2e_send_keys Escape
e2e_wait_exit
e2e_expect_terminal_restored
echo "PASS"
