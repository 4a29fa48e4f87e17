#!/usr/bin/python3
"""End-to-end scenarios: the built program on Xvfb with openbox, used as a child uses it.

    /usr/bin/python3 tests/e2e/scenarios.py SCENARIO PROGRAM [SCREENSHOT_DIR]
"""
import os
import subprocess
import sys
import time

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (BACKDROP, BOARD, CHOOSER, MAIN, Desktop, Failure, Load, Sized, Tree,
                     stays, wait_for, watchdog)
from sound import SettingsManager

REWARD = "　　"  # the caption that the reward windows and the companion share
# ... so each is told apart by its size.
ROSETTE = Sized(REWARD, (178, 186))
HUNDREDTH = Sized(REWARD, (286, 412))
COMPANION = Sized(REWARD, (134, 198))
ROW_TOPS = [24, 56, 88, 120, 152, 200, 232, 264, 296, 328]  # the board's dango rows
PRAISE = "あってるよ"
REPROACHES = ["ちがうなあ", "まだちがうなあ", "それもちがうなあ"]

# Points of the main window's client area.
KEYS = {"0": (216, 228), "1": (196, 188), "2": (236, 188), "3": (276, 188), "4": (196, 148),
        "5": (236, 148), "6": (276, 148), "7": (196, 108), "8": (236, 108), "9": (276, 108)}
PROBLEM_BUTTON = (76, 248)
END_BUTTON = (76, 284)
HINT_BUTTON = (236, 269)
MORE_HINT_BUTTON = (236, 308)
FIRST_TRY_BOX = (108, 378)


def check(condition, message):
    if not condition:
        raise Failure(message)


# --- reading the drill ---------------------------------------------------------------------

def problem(tree):
    """(minuend, subtrahend) as the problem line shows them."""
    labels = [n.get_name() for n in tree.nodes()
              if n.get_role_name() == "label" and tree.showing(n)]
    if "－" not in labels:
        return None
    i = labels.index("－")
    try:
        return int(labels[i - 1]), int(labels[i + 1])
    except (ValueError, IndexError):
        return None


def valid(p):
    return p is not None and 10 <= p[0] <= 18 and 1 <= p[1] <= 9 and 1 <= p[0] - p[1] <= 9


def problem_shown(d):
    """Whether the main window shows the white figures of a problem, read from the screen."""
    return figures_white(d) > 0.05


def problem_held(d):
    """Whether the main window holds the figures of a problem itself, shown yet or not."""
    return figures_white(d, held=True) > 0.05


def figures_white(d, held=False):
    """The share of white where the main window writes its first figure: on the screen, or
    in what the window holds."""
    if held:
        own = d.held(MAIN)
        figures = None if own is None else own[27:27 + 37, 14:14 + 30]
    else:
        left, top, _, _ = d.client_rect(MAIN)
        figures = d.shot(left + 14, top + 27, 30, 37)
    return 0.0 if figures is None else d.share(figures, (255, 255, 255))


def counters_alike(d):
    """Whether "やったかず" and "すぐできたかず" look the same, read from the screen: at start both
    show 0, and a second problem posed at start would count one done and not the other."""
    left, top, _, _ = d.client_rect(MAIN)
    done = d.shot(left + 98, top + 346, 21, 16)
    first = d.shot(left + 98, top + 370, 21, 16)
    return np.array_equal(done, first)


def feedback(tree):
    shown = set(tree.names())
    found = [text for text in [PRAISE] + REPROACHES if text in shown]
    return found[0] if found else None


def wait_feedback(tree, text, timeout=5):
    wait_for(f"「{text}」", lambda: feedback(tree) == text, timeout)


def wait_praise(tree, done, timeout=5):
    """The praise shows about a second before the next problem comes by itself, less than one
    read of the tree takes on a busy machine: "やったかず" reaching done tells it was judged
    right as well."""
    wait_for(f"「{PRAISE}」",
             lambda: feedback(tree) == PRAISE or tree.field("やったかず") == str(done), timeout)


def start_drill(d, program, launcher=()):
    d.start(program, launcher=launcher)
    wait_for("the pattern chooser", lambda: d.viewable(CHOOSER), 20)
    wait_for("the keyboard in the main window", lambda: d.keyboard_in(MAIN), 10)
    tree = Tree()
    p = wait_for("a problem", lambda: problem(tree), 10)
    check(valid(p), f"not a borrowing problem: {p}")
    return tree


# --- reading the board ---------------------------------------------------------------------

def read_sheet():
    """The sprite sheet's pixels as RGB rows, top row first (an 8-bit bitmap, bottom-up)."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets",
                        "sheet.bmp")
    data = np.fromfile(path, dtype=np.uint8)
    table = data[54:54 + 1024].reshape(256, 4)[:, 2::-1]
    rows = data[1078:].reshape(400, 640)[::-1]
    return table[rows]


SHEET = read_sheet()
# The middle of each tile as the sheet has it: what a place on the board must show.
TILES = {"blue": SHEET[8:24, 8:24], "yellow": SHEET[43:59, 8:24], "empty": SHEET[78:94, 8:24]}


def place(d, left, row):
    x, y, _, _ = d.client_rect(BOARD)
    patch = d.shot(x + left + 8, y + ROW_TOPS[row] + 8, 16, 16)
    for name, tile in TILES.items():
        if np.array_equal(patch, tile):
            return name
    return None


def dango_green(d, k):
    """Whether dango k (1 = top of the ten column) has gone, leaving its empty place."""
    return place(d, 16, k - 1) == "empty"


def tens(d):
    return [place(d, 16, row) for row in range(10)]


def yellow_places(d):
    """How many places of the ones column show a yellow dango."""
    return sum(place(d, 64, row) == "yellow" for row in range(10))


def reward_window(d, which):
    for w in d.windows(which):
        if d._safe(lambda: w.get_attributes().map_state) == 2:
            return w
    return None


# --- scenarios -----------------------------------------------------------------------------

def startup(d, program, shots):
    tree = start_drill(d, program)
    if shots:
        d.save(os.path.join(shots, "startup.png"))
    check(d.edges_green(), "the backdrop is not green along every edge")
    check(d.client_rect(BACKDROP) == (0, 0, d.width, d.height),
          f"the backdrop covers {d.client_rect(BACKDROP)}")
    check(d.frame_position(MAIN) == (180, 29), f"main window frame at {d.frame_position(MAIN)}")
    check(d.client_rect(MAIN)[2:] == (309, 412), f"main window size {d.client_rect(MAIN)[2:]}")
    check(d.frame_position(CHOOSER) == (497, 260), f"chooser frame at {d.frame_position(CHOOSER)}")
    check(d.client_rect(CHOOSER)[2:] == (104, 180), "chooser size")
    check(d.keyboard_in(MAIN), f"the keyboard is in {d.focus_title()}")
    # What a screen reader can say: the problem, the buttons, the counters and their names.
    names = set(tree.names())
    for name in ["－", "＝", "もんだい", "おしまい", "わかんない", "まだわかんない", "やったかず",
                 "すぐできたかず", "じどう", "ボタン", "えんぴつ", "かずをけす"]:
        check(name in names, f"no accessible name {name!r}")
    check(tree.field("やったかず") == "0", "problems done is not 0")
    check(tree.field("すぐできたかず") == "0", "first-try count is not 0")


def startup_under_load(d_unused, program, shots, starts=20, session="openbox"):
    """Many starts on a busy machine: the keyboard, the backdrop and one problem every time."""
    failures = []
    with Load(4):
        for i in range(starts):
            with Desktop(session=session) as d:
                d.start(program, accessible=False)
                try:
                    wait_for("the pattern chooser", lambda: d.viewable(CHOOSER), 30)
                    shown_in_time(f"start {i + 1}", "the first problem",
                                  lambda: problem_shown(d), lambda: problem_held(d),
                                  lambda: f"white in the figure: on the screen "
                                          f"{figures_white(d):.2f}, in the window "
                                          f"{figures_white(d, held=True):.2f}", 20,
                                  lambda: d.repaint(MAIN))
                    wait_for("the keyboard in the main window", lambda: d.keyboard_in(MAIN), 10)
                    for away in keyboard_kept(d, MAIN):
                        print(f"start {i + 1}: {away}; the program took it back")
                    check(counters_alike(d), "the counters differ: a second problem at start")
                    check(d.keyboard_in(MAIN), f"the active window is {d.active_title()}")
                    # Where a bar stays over the backdrop, the program maps the backdrop
                    # again over the bars, once: it is away for a moment.
                    def covering():
                        return (d.viewable(BACKDROP) and
                                d.client_rect(BACKDROP) == (0, 0, d.width, d.height))
                    try:
                        wait_for("the backdrop over the screen", covering, 5)
                    except Failure:
                        raise Failure("the backdrop is not mapped" if not d.viewable(BACKDROP)
                                      else f"the backdrop covers {d.client_rect(BACKDROP)}"
                                      ) from None
                    # On a busy machine the backdrop's pixels may reach every edge a moment
                    # after its size, but not later than this: the program paints the
                    # backdrop again once it is full screen, for a compositor that lost its
                    # first picture.
                    shown_in_time(f"start {i + 1}", "green along every edge", d.edges_green,
                                  lambda: d.window_edges_green(BACKDROP),
                                  lambda: d.edges_report(BACKDROP), 15,
                                  lambda: d.repaint(BACKDROP), late_fails=True)
                    check(problem_shown(d), "no problem shows")
                    # And still there once the backdrop is: it may be mapped again late.
                    for away in keyboard_kept(d, MAIN, watch=1.0):
                        print(f"start {i + 1}: {away}, later; the program took it back")
                except Failure as e:
                    failures.append(f"start {i + 1}: {e} (shown bottom to top: {d.stacking()}; "
                                    f"{d.window_manager_view()})")
                    if shots:
                        d.save(os.path.join(shots, f"load-start-{i + 1}.png"))
    print(f"{starts - len(failures)} of {starts} starts under load on {session} were right")
    check(not failures, "; ".join(failures))


def keyboard_kept(d, title, watch=3.0, back_within=0.75, moves=2):
    """Watches the keyboard in a window for `watch` seconds after the last time it left.
    A window manager may give it to another window unasked, late after mapping that window:
    the program takes it back, after the moment a click's press would take to follow. Each
    time it left is said; it fails where the keyboard does not come back within `back_within`
    seconds, or leaves more than `moves` times."""
    said = []
    deadline = time.monotonic() + watch
    while time.monotonic() < deadline:
        if not d.keyboard_in(title):
            where = f"{d.focus_title()} (active: {d.active_title()})"
            left = time.monotonic()
            check(len(said) < moves,
                  f"the keyboard left {title} again, to {where}, after {'; '.join(said)}")
            try:
                wait_for(f"the keyboard back in {title}", lambda: d.keyboard_in(title),
                         back_within, interval=0.01)
            except Failure:
                raise Failure(f"the keyboard went to {where} and stayed there "
                              f"{back_within} s") from None
            said.append(f"the keyboard was in {where} for "
                        f"{1000 * (time.monotonic() - left):.0f} ms")
            deadline = time.monotonic() + watch
        time.sleep(0.02)
    return said


def shown_in_time(start, what, on_screen, held, report, wait, repaint, late_fails=False):
    """Waits `wait` seconds for the screen to show `what`. Past the wait, the window's own
    pixels say whose fault it is: a window that does not hold it fails the start at once; a
    screen that does not show what the window holds fails it after a minute, and one that
    catches up before is reported only, as a compositor starved by the load may paint late,
    unless `late_fails`.
    A start that fails so says too whether a `repaint` of the window brings it to the screen:
    whether the compositor lost the window's picture or stopped showing the window."""
    try:
        wait_for(what, on_screen, wait)
        return
    except Failure as e:
        said = f"{report()}; load {busy()}"
        check(held(), f"{e}, and the window does not hold it either: {said}")
    try:
        wait_for(f"the screen to show {what}", on_screen, 60 - wait)
    except Failure as late:
        repaint()
        try:
            wait_for("the screen after a repaint", on_screen, 5)
            after = "a repaint of the window brought it to the screen"
        except Failure:
            after = "a repaint of the window did not bring it to the screen either"
        raise Failure(f"{late}, which the window holds: {said}; {after}") from None
    message = (f"{start}: the window held {what}; the screen showed it late, after the "
               f"{wait} s wait: {said}")
    check(not late_fails, message)
    print(message)


def busy():
    """The load average and the busiest processes, for a report of what the screen lacks."""
    busiest = subprocess.run(["ps", "-eo", "pcpu,etime,comm", "--sort=-pcpu"],
                             capture_output=True, text=True).stdout.splitlines()[1:6]
    return f"{os.getloadavg()}, busiest {busiest}"


def right_answer(d, program, shots):
    tree = start_drill(d, program)
    m, s = problem(tree)
    d.type(str(m - s))
    wait_praise(tree, 1)
    judged = time.monotonic()
    check(tree.field("やったかず") == "1" and tree.field("すぐできたかず") == "1", "counters")
    if shots:
        d.save(os.path.join(shots, "right-answer.png"))
    wait_for("the next problem by itself", lambda: feedback(tree) is None, 5)
    delay = time.monotonic() - judged
    check(valid(problem(tree)), "the next problem is not valid")
    print(f"next problem {delay:.2f} s after the praise")


def high_dpi(d, program, shots):
    """At 192 dpi every window is twice its size at twice its place, the backdrop still covers
    the screen, and a typed answer is judged."""
    d.set_dpi(192)
    tree = start_drill(d, program)
    if shots:
        d.save(os.path.join(shots, "high-dpi.png"))
    wait_for("green along every edge", d.edges_green, 5)
    check(d.client_rect(BACKDROP) == (0, 0, d.width, d.height),
          f"the backdrop covers {d.client_rect(BACKDROP)}")
    check(d.frame_position(MAIN) == (360, 58), f"main window frame at {d.frame_position(MAIN)}")
    check(d.client_rect(MAIN)[2:] == (618, 824), f"main window size {d.client_rect(MAIN)[2:]}")
    check(d.frame_position(CHOOSER) == (994, 520),
          f"chooser frame at {d.frame_position(CHOOSER)}")
    check(d.client_rect(CHOOSER)[2:] == (208, 360), f"chooser size {d.client_rect(CHOOSER)[2:]}")
    check(d.keyboard_in(MAIN), f"the keyboard is in {d.focus_title()}")
    m, s = problem(tree)
    d.type(str(m - s))
    wait_for("the answer judged right", lambda: tree.field("やったかず") == "1", 5)
    check(tree.field("すぐできたかず") == "1", "first-try count after a right answer")


def wrong_answers(d, program, shots):
    tree = start_drill(d, program)
    m, s = problem(tree)
    d.type("0")  # never right: every difference is 1 to 9
    wait_feedback(tree, REPROACHES[0])
    wait_for("the dango board", lambda: d.viewable(BOARD), 5)
    check(d.frame_position(BOARD) == (63, 29), f"board frame at {d.frame_position(BOARD)}")
    check(d.client_rect(BOARD)[2:] == (109, 412), "board size")
    wait_for("the keyboard in the board", lambda: d.keyboard_in(BOARD), 5)
    check(tens(d) == ["blue"] * 10, f"the ten column shows {tens(d)}")
    check(yellow_places(d) == m - 10, f"{yellow_places(d)} yellow dango for {m}")
    d.type("0")  # typed on the board: it passes digits on to the drill
    wait_feedback(tree, REPROACHES[1])
    wait_for("dango 1 taken away", lambda: dango_green(d, 1), 3)
    d.type("0")
    wait_feedback(tree, REPROACHES[2])
    wait_for(f"dango {s} taken away", lambda: dango_green(d, s), 0.75 * (s + 2) + 10)
    if shots:
        d.save(os.path.join(shots, "wrong-answers.png"))
    check(tens(d) == ["empty"] * s + ["blue"] * (10 - s), f"the ten column shows {tens(d)}")
    d.type("0")
    wait_feedback(tree, REPROACHES[2])
    # A right answer still counts, though not as a first-try success.
    d.type(str(m - s))
    wait_praise(tree, 1)
    check(tree.field("すぐできたかず") == "0", "a late answer counted as a first-try success")


def hints(d, program, shots):
    tree = start_drill(d, program)
    m, s = problem(tree)
    d.click_in(MAIN, *HINT_BUTTON)
    wait_for("the dango board", lambda: d.viewable(BOARD), 5)
    check(yellow_places(d) == m - 10, f"{yellow_places(d)} yellow dango for {m}")
    d.click_in(MAIN, *MORE_HINT_BUTTON)
    wait_for(f"dango {s} taken away", lambda: dango_green(d, s), 0.75 * s + 10)
    check(tens(d) == ["empty"] * s + ["blue"] * (10 - s), f"the ten column shows {tens(d)}")
    if shots:
        d.save(os.path.join(shots, "hints.png"))
    # "わかんない" again brings every dango back.
    d.click_in(MAIN, *HINT_BUTTON)
    wait_for("all dango back", lambda: tens(d) == ["blue"] * 10, 3)
    # The window manager's close button on the board only hides it.
    d.close_window(BOARD)
    wait_for("the board hidden", lambda: not d.viewable(BOARD), 5)
    check(d.alive(), "closing the board ended the program")


def ten_in_a_row(d, program, shots):
    tree = start_drill(d, program)
    for i in range(10):
        p = wait_for("the next problem", lambda: feedback(tree) is None and problem(tree), 5)
        d.type(str(p[0] - p[1]))
        wait_praise(tree, i + 1)
    wait_for("the rosette window", lambda: reward_window(d, ROSETTE), 5)
    shown = time.monotonic()
    check(d.frame_position(ROSETTE) == (6, 255), f"rosette window at {d.frame_position(ROSETTE)}")
    wait_for("the keyboard in the rosette window", lambda: d.keyboard_in(ROSETTE), 3)
    if shots:
        d.save(os.path.join(shots, "ten-in-a-row.png"))
    wait_for("the rosette window to close itself", lambda: not reward_window(d, ROSETTE), 8)
    up = time.monotonic() - shown
    wait_for("the keyboard back in the drill", lambda: d.keyboard_in(MAIN), 3)
    p = wait_for("the next problem", lambda: feedback(tree) is None and problem(tree), 5)
    d.type(str(p[0] - p[1]))
    wait_praise(tree, 11)
    print(f"the rosette window stayed {up:.2f} s")


def bad_count(d, program, shots):
    tree = start_drill(d, program)
    d.click_in(MAIN, *FIRST_TRY_BOX)
    d.key("a", ["Control_L"])
    d.type("x")
    wait_for("x in the box", lambda: tree.field("すぐできたかず") == "x", 3)
    m, s = problem(tree)
    d.click_in(MAIN, *KEYS[str(m - s)])
    message = "「x」は整数ではありません。"
    wait_for("the error box", lambda: tree.find(message), 5)
    if shots:
        d.save(os.path.join(shots, "bad-count.png"))
    d.key("Return")
    wait_for("the error box closed", lambda: not tree.find(message), 5)
    wait_for("the keyboard in the main window", lambda: d.keyboard_in(MAIN), 5)
    d.type("0")
    wait_feedback(tree, REPROACHES[0])
    check(d.alive(), "the program ended")


def minimized(d, program, shots):
    start_drill(d, program)
    d.minimize(MAIN)
    wait_for("the drill minimized", lambda: not d.viewable(MAIN), 5)
    d.click(1000, 900)  # on the green backdrop
    wait_for("the drill back", lambda: d.viewable(MAIN), 5)
    # The window manager may animate the restore: wait for the window to come to rest.
    wait_for("the drill at its place", lambda: d.frame_position(MAIN) == (180, 29), 5)
    # The backdrop's activation leaves the chooser in front and active.
    wait_for("the chooser active", lambda: d.keyboard_in(CHOOSER), 5)
    if shots:
        d.save(os.path.join(shots, "minimized.png"))


def hundredth(d, program, shots):
    tree = start_drill(d, program)
    tree.set_field("すぐできたかず", "99")
    m, s = problem(tree)
    d.type(str(m - s))
    wait_for("the hundredth window", lambda: tree.find("100だいもできてりっぱだよ"), 5)
    wait_for("the keyboard in the hundredth window", lambda: d.keyboard_in(HUNDREDTH), 3)
    if shots:
        d.save(os.path.join(shots, "hundredth.png"))
    d.close_window(HUNDREDTH)
    d.close_window(HUNDREDTH)
    # A refused close leaves nothing to wait for: the window must stay a while.
    stays("the hundredth window", lambda: reward_window(d, HUNDREDTH) is not None, 1.0)
    d.click(*[a + b for a, b in zip(d.client_rect(HUNDREDTH)[:2], (80, 372))])  # もっとやりたい
    wait_for("the hundredth window gone", lambda: not reward_window(d, HUNDREDTH), 5)
    wait_for("the keyboard back in the drill", lambda: d.keyboard_in(MAIN), 3)


def companion(d, program, shots):
    """The companion's count starts at 296 (a test-only build): it pops up seconds later."""
    d.env["POMURIKA_CHEER_TICKS"] = "296"
    tree = start_drill(d, program)
    wait_for("the companion", lambda: reward_window(d, COMPANION), 15)
    shown = time.monotonic()
    check(d.frame_position(COMPANION) == (481, -2),
          f"the companion at {d.frame_position(COMPANION)}")
    # The accessibility tree hears of the new window a moment after the window system.
    wait_for("the greeting", lambda: tree.find(" やあ！ ") is not None, 3)
    wait_for("the keyboard in the companion", lambda: d.keyboard_in(COMPANION), 3)
    if shots:
        d.save(os.path.join(shots, "companion.png"))
    m, s = problem(tree)
    d.type(str(m - s))  # typed while the companion is up: it reaches the drill
    wait_praise(tree, 1, 3)
    wait_for("the companion gone", lambda: not reward_window(d, COMPANION), 6)
    up = time.monotonic() - shown
    wait_for("the keyboard back in the drill", lambda: d.keyboard_in(MAIN), 3)
    print(f"the companion stayed {up:.2f} s")


def patterns(d, program, shots):
    """A thumbnail tiles the backdrop behind the windows: apples down to row 769."""
    tree = start_drill(d, program)
    left, top, _, _ = d.client_rect(CHOOSER)
    d.click(left + 8 + 12, top + 40 + 12)  # the apple thumbnail
    apple = SHEET[206:276, 214:284]
    # Right of the chooser no window covers the backdrop.
    x0, x1 = 700, d.width
    expected = np.array([apple[y % 70][np.arange(x0, x1) % 70] for y in range(0, 770)])

    def tiled():
        s = d.shot(x0, 0, x1 - x0, d.height)
        return np.array_equal(s[:770], expected) and d.share(s[770:], (0, 128, 0)) == 1.0
    wait_for("apples down to row 769 and green below", tiled, 5)
    if shots:
        d.save(os.path.join(shots, "patterns.png"))
    # The drill goes on over its wallpaper.
    m, s = problem(tree)
    d.click_in(MAIN, 150, 390)  # the main window takes the keyboard back
    d.type(str(m - s))
    wait_praise(tree, 1)
    check(tiled(), "the apples changed after a paint of the main window")


def screen_grows(d_unused, program, shots):
    """A screen that grows (a projector, a new resolution) is green to its new edges, with and
    without a window manager (mutter moves windows when the screen changes); the drill and the
    chooser stay at their places."""
    for session in (None, "openbox", "mutter-x11"):
        with Desktop(1280, 1024, window_manager=session is not None, session=session,
                     framebuffer=(1600, 1200)) as d:
            d.start(program, accessible=False)
            wait_for("the pattern chooser", lambda: d.viewable(CHOOSER), 20)
            wait_for("the first problem", lambda: problem_shown(d), 10)
            wait_for("green along every edge", d.edges_green, 5)
            d.resize_screen(1600, 1200)
            try:
                wait_for("green to the new edges", d.edges_green, 5)
                wait_for("the backdrop over the new screen",
                         lambda: d.client_rect(BACKDROP) == (0, 0, 1600, 1200), 5)
                # What the window manager does to the windows comes after the new size.
                stays("the drill and the chooser at their places",
                      lambda: near(d.frame_position(MAIN), (180, 29)) and
                      near(d.frame_position(CHOOSER), (497, 260)), 1.0)
            finally:
                if shots:
                    d.save(os.path.join(shots, f"grown-{session or 'bare'}.png"))


# The one file that a wrong answer's sound writes: libcanberra's lookup cache of sound-theme
# files, shared by every program of the user's that plays theme sounds.
SOUND_CACHE = "/event-sound-cache.tdb."


def no_files_no_network(d, program, shots):
    """A run of the drill opens no file for writing but libcanberra's shared cache, and no
    network socket; its wrong answer sounds through the sound server."""
    log = os.path.join(d.scratch, "calls")
    tree = start_drill(d, program, launcher=(
        "strace", "-f", "-qq", "-o", log, "-e", "trace=open,openat,openat2,creat,socket"))
    m, s = problem(tree)
    d.type("0")
    wait_feedback(tree, REPROACHES[0])
    d.type(str(m - s))
    wait_praise(tree, 1)
    left, top, _, _ = d.client_rect(CHOOSER)
    d.click(left + 20, top + 20)  # a pattern
    d.click_in(MAIN, *END_BUTTON)
    # Traced, the program takes its time on a busy machine.
    check(d.wait_ended(30) == 0, "the program did not end")
    with open(log) as f:
        calls = f.read().splitlines()
    writes = [c for c in calls if any(flag in c for flag in ("O_WRONLY", "O_RDWR", "O_CREAT",
                                                               "O_TRUNC", "creat(")) and
              f'"{d.env["XDG_CACHE_HOME"]}{SOUND_CACHE}' not in c]
    network = [c for c in calls if "socket(" in c and "AF_UNIX" not in c and "AF_LOCAL" not in c]
    check(not writes, "opened for writing: " + "; ".join(writes[:20]))
    check(not network, "network sockets: " + "; ".join(network[:5]))
    check([s.get("application.name") for s in d.sound.streams()] == [DRILL_SOUND],
          f"the wrong answer's sound: {d.sound.streams()}")
    opened = sum("open" in c for c in calls)
    cache = any(SOUND_CACHE in c for c in calls)
    print(f"{opened} files opened, none for writing" +
          (" but libcanberra's cache" if cache else "") + "; no network socket")


def no_session_bus(d, program, shots):
    """Without a session bus (no address, no bus in the runtime folder) the drill starts and
    runs as with one, and only its end button ends it."""
    check(not os.path.exists(os.path.join(d.env["XDG_RUNTIME_DIR"], "bus")),
          "the runtime folder has a bus")
    # The accessibility tree needs the session bus, so the windows tell how the start went.
    d.start(program, accessible=False, without=("DBUS_SESSION_BUS_ADDRESS",))
    wait_for("the pattern chooser", lambda: d.viewable(CHOOSER), 20)
    wait_for("the keyboard in the main window", lambda: d.keyboard_in(MAIN), 10)
    stays("the drill", lambda: d.alive() and d.viewable(MAIN), 2)
    d.click_in(MAIN, *END_BUTTON)
    check(d.wait_ended(10) == 0, "おしまい did not end the program with status 0")


def end(d, program, shots):
    start_drill(d, program)
    d.click_in(MAIN, *END_BUTTON)
    check(d.wait_ended(10) == 0, "おしまい did not end the program with status 0")


def close_main(d, program, shots):
    start_drill(d, program)
    d.close_window(MAIN)
    check(d.wait_ended(10) == 0, "closing the main window did not end the program")


# --- typing through a Japanese input method ------------------------------------------------

BUTTON_MODE = (86, 326)  # "ボタン" under "もんだいの出しかた": no next problem by itself
DONE_BOX = (108, 354)


def answer(tree):
    """The answer place after "＝" as the accessibility tree reads it."""
    labels = [n.get_name() for n in tree.nodes()
              if n.get_role_name() == "label" and tree.showing(n)]
    return labels[labels.index("＝") + 1] if "＝" in labels[:-1] else None


def answer_written(d):
    """Whether the answer place shows a yellow digit, read from the screen: quicker than the
    tree, for windows that go by themselves."""
    left, top, _, _ = d.client_rect(MAIN)
    return d.share(d.shot(left + 198, top + 27, 30, 37), (255, 255, 0)) > 0.02


def praise_shown(d):
    left, top, _, _ = d.client_rect(MAIN)
    region = lambda x, y, w, h: d.shot(left + x, top + y, w, h)
    return (d.share(region(26, 72, 101, 19), (255, 255, 255)) > 0.05 and
            d.share(region(8, 72, 18, 19), (255, 255, 255)) == 0.0)


def typed_in(d, title, text):
    """Types while a window has the keyboard; the keyboard still there once the keys are in
    tells that they went to that window."""
    check(d.keyboard_in(title), f"the keyboard is in {d.focus_title()!r}, not in {title!r}")
    d.type(text)
    check(d.keyboard_in(title), f"the keyboard left {title!r} while typing {text!r}")


def cleared_in(d, title):
    """"." typed in a window empties the answer place that a judgement wrote."""
    wait_for("a judged digit in the answer place", lambda: answer_written(d), 5)
    typed_in(d, title, ".")
    wait_for(f"the answer place emptied by '.' typed in {title!r}",
             lambda: not answer_written(d), 3)


def input_method(d, program, shots):
    """ibus with Mozc switched on in hiragana input: digits and "." typed in the companion,
    the main window, the board and the rosette window reach the drill and are judged, and
    the counter boxes take plain digits. Mozc is seen on before and after."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import ime
    entry = os.environ.get("POMURIKA_E2E_ENTRY") or os.path.join(os.path.dirname(program),
                                                                  "e2e_entry")
    method = ime.InputMethod(d)
    method.hiragana_on(entry)
    # The companion pops up some 12 s after start (a test build's count): after the set-up.
    d.env["POMURIKA_CHEER_TICKS"] = "288"
    tree = start_drill(d, program)
    check(ime.typing_through_ibus(d.program.pid), "the program has not loaded Qt's ibus module")
    check(not reward_window(d, COMPANION), "the companion came before the drill was set up")
    d.click_in(MAIN, *BUTTON_MODE)
    radio = lambda: tree.find("ボタン", role="radio button")
    wait_for("ボタン chosen", lambda: radio() and radio().get_state_set().contains(
        tree.Atspi.StateType.CHECKED), 5)
    m, s = problem(tree)

    # The companion: a right answer, then "." rubs it out.
    wait_for("the companion", lambda: reward_window(d, COMPANION), 30)
    wait_for("the keyboard in the companion", lambda: d.keyboard_in(COMPANION), 3)
    typed_in(d, COMPANION, str(m - s))
    wait_for("the praise", lambda: praise_shown(d), 3)
    cleared_in(d, COMPANION)
    check(tree.field("すぐできたかず") == "1", "first-try count after the companion's answer")
    if shots:
        d.save(os.path.join(shots, "input-method-companion.png"))
    wait_for("the companion gone", lambda: not reward_window(d, COMPANION), 6)
    wait_for("the keyboard back in the drill", lambda: d.keyboard_in(MAIN), 5)

    # The main window and the board: wrong digits and "." in each.
    typed_in(d, MAIN, "0")
    wait_feedback(tree, REPROACHES[0])
    wait_for("the keyboard in the board", lambda: d.keyboard_in(BOARD), 5)
    cleared_in(d, BOARD)
    typed_in(d, BOARD, "0")
    wait_feedback(tree, REPROACHES[1])
    check(answer(tree) == "0", f"the answer place shows {answer(tree)!r}")
    d.click_in(MAIN, 150, 390)
    wait_for("the keyboard in the main window", lambda: d.keyboard_in(MAIN), 5)
    cleared_in(d, MAIN)
    typed_in(d, MAIN, str(m - s))
    wait_feedback(tree, PRAISE)
    check(answer(tree) == str(m - s), f"the answer place shows {answer(tree)!r}")

    # The counter boxes take plain digits, which are answer digits too (wrong ones here, so
    # that no right answer writes the counts back).
    for box, name, digit in ((DONE_BOX, "やったかず", (m - s) % 9 + 1),
                             (FIRST_TRY_BOX, "すぐできたかず", (m - s + 1) % 9 + 1)):
        digit = str(digit)
        d.click_in(MAIN, *box)
        d.key("a", ["Control_L"])
        typed_in(d, MAIN, digit)
        wait_for(f"{digit} in {name}", lambda: tree.field(name) == digit, 5)
        wait_for(f"{digit} judged", lambda: answer(tree) == digit, 5)

    # Ten right answers in a row bring the rosette window, where "." and a digit are typed.
    for i in range(10):
        d.click_in(MAIN, *PROBLEM_BUTTON)
        m, s = wait_for("a new problem", lambda: feedback(tree) is None and problem(tree), 5)
        typed_in(d, MAIN, str(m - s))
        wait_feedback(tree, PRAISE)
    wait_for("the rosette window", lambda: reward_window(d, ROSETTE), 5)
    wait_for("the keyboard in the rosette window", lambda: d.keyboard_in(ROSETTE), 3)
    cleared_in(d, ROSETTE)
    typed_in(d, ROSETTE, str(m - s))
    # The judge alone writes the answer place.
    wait_for("the digit judged again", lambda: answer(tree) == str(m - s), 5)
    if shots:
        d.save(os.path.join(shots, "input-method-rosette.png"))
    wait_for("the rosette window to close itself", lambda: not reward_window(d, ROSETTE), 8)

    d.click_in(MAIN, *END_BUTTON)
    check(d.wait_ended(10) == 0, "おしまい did not end the program")
    check(method.engine() == ime.ENGINE, f"ibus's engine is {method.engine()!r} at the end")
    method.hiragana_on(entry)
    print("Mozc in hiragana input before and after (typed 'a' gave the pre-edit 'あ'); "
          "digits judged and '.' rubbing the answer out in the companion, the main window, the "
          "board and the rosette window; plain digits in the counter boxes")


# --- one session per desktop, every scenario in it -----------------------------------------

BACKDROP_SPOT = (1000, 900)  # a point of the backdrop that no window of the program covers


def near(position, expected, tolerance=3):
    return all(abs(a - b) <= tolerance for a, b in zip(position, expected))


def keyboard_stays_in(d, title, hold=1.0, timeout=10):
    """Waits for the keyboard to be in a window and stay there for a while: GNOME Shell and
    KWin activate the full-screen backdrop once more some time after mapping it (the program
    hands the keyboard straight back), and a key typed just then would go to the backdrop."""
    since = [None]

    def held():
        if not d.keyboard_in(title):
            since[0] = None
            return False
        since[0] = since[0] or time.monotonic()
        return time.monotonic() - since[0] >= hold
    wait_for(f"the keyboard to stay in {title}", held, timeout)


def in_sight(d, w, share=0.9):
    """Whether the screen shows a window as the window holds it (but for a window manager's
    shading at its edges)."""
    own = d.window_image(w)
    if own is None:
        return False
    x, y, width, height = d.rect_of(w)
    return alike(d.shot(x, y, width, height), own) >= share


def alike(shown, own):
    """The share of pixels that show as the window holds them, give or take the shading that
    a compositing window manager lays along a window's edges."""
    close = np.abs(shown.astype(int) - own.astype(int)).max(axis=-1) <= 24
    return float(close[8:-8, 8:-8].mean())


def panel_rows(d):
    """How many rows at the top of the screen are not the backdrop's green: Weston keeps its
    panel in front of a full-screen window while another window is active."""
    column = d.shot(0, 0, 1, d.height // 4)[:, 0]
    rows = 0
    while rows < len(column) and not d.greenish(column[rows]):
        rows += 1
    return rows


def edges_green(d):
    """Green along the edges; on Weston, below its panel, whose height goes to d.panel_rows."""
    if not d.nested:
        return d.edges_green()
    d.panel_rows = panel_rows(d)
    return d.panel_rows < d.height // 4 and d.edges_green(below=d.panel_rows)


def wait_green(d, timeout=5):
    """Waits for green along every edge; a failure says what lies along each edge instead."""
    try:
        wait_for("green along every edge", lambda: edges_green(d), timeout)
    except Failure as e:
        raise Failure(f"{e}: {d.edges_report(BACKDROP)}") from None


def activate_by_hand(d, title):
    """Makes a window active as a person would: a task bar's request, or on Weston, which
    grants none, a click on its title bar."""
    if not d.nested:
        d.activate(title)
        return
    x, y, _, _ = d.client_rect(title)
    d.click(x + 30, y - d.frame_extents(title)[2] // 2)


def backdrop_click(d):
    """A click on the backdrop. On Wayland XTEST input goes to XWayland alone, past the
    compositor: what its click-to-focus would do follows as a task bar's request."""
    if d.wayland:
        # The compositor focuses before the press reaches the window.
        d.activate(BACKDROP)
    d.click(*BACKDROP_SPOT)


def on_desktop(d, program, shots):
    """Start-up, a right answer, a backdrop click with a reward window showing, a minimized
    drill and a second launch, on the desktop that d runs. Prints one line per scenario."""
    results = {}
    failures = []

    def scenario(name, fn):
        try:
            results[name] = fn() or "ok"
        except Failure as e:
            results[name] = f"FAIL: {e} ({d.window_manager_view()}; shown bottom to top: "\
                            f"{d.stacking()})"
            failures.append(f"{name}: {e}")
            if shots:
                d.save(os.path.join(shots, f"{d.session}-{name}-failed.png"))
        print(f"{d.session} {name}: {results[name]}", flush=True)

    # Where the keyboard went at start is the first scenario's to judge, so that a window
    # manager that gets it wrong still shows how the rest goes.
    d.start(program)
    wait_for("the pattern chooser", lambda: d.viewable(CHOOSER), 20)
    tree = Tree()
    check(valid(wait_for("a problem", lambda: problem(tree), 10)), "not a borrowing problem")

    def startup():
        wait_for("the keyboard in the main window", lambda: d.keyboard_in(MAIN), 10)
        if shots:
            d.save(os.path.join(shots, f"{d.session}-startup.png"))
        wait_green(d)
        check(d.client_rect(BACKDROP) == (0, 0, d.width, d.height),
              f"the backdrop covers {d.client_rect(BACKDROP)}")
        frame = d.frame_position(MAIN)
        check(near(frame, (180, 29)), f"main window frame at {frame}")
        notes = "".join(f"; {away}, taken back" for away in keyboard_kept(d, MAIN, watch=1.0))
        wait_for("the main window in sight", lambda: in_sight(d, d.window(MAIN)), 5)
        try:
            wait_for("the chooser in sight", lambda: in_sight(d, d.window(CHOOSER)), 5)
        except Failure:
            if not d.nested:
                raise
            # Weston stacks the windows it maps in the order their first pictures reach it.
            notes += "; KNOWN: the chooser behind the backdrop (Weston)"
        done, first = tree.field("やったかず"), tree.field("すぐできたかず")
        check((done, first) == ("0", "0"), f"counters {done} and {first} at start")
        # A late settling of the window manager would pose a second problem.
        p = problem(tree)
        stays("the first problem", lambda: problem(tree) == p and tree.field("やったかず") == "0",
              0.5)
        if d.nested and d.panel_rows:
            return (f"main window at {frame}, edges green below Weston's panel "
                    f"({d.panel_rows} rows), counters 0 0{notes}")
        return f"main window at {frame}, edges green, counters 0 0{notes}"

    def right_answer():
        keyboard_stays_in(d, MAIN)
        m, s = problem(tree)
        d.type(str(m - s))
        # The praise shows about a second: on a busy machine the counters tell it was judged.
        wait_for("the answer judged right", lambda: feedback(tree) == PRAISE or (
            tree.field("やったかず"), tree.field("すぐできたかず")) == ("1", "1"), 5)
        check(tree.field("やったかず") == "1" and tree.field("すぐできたかず") == "1",
              "counters after a right answer")
        wait_for("the next problem", lambda: feedback(tree) is None and problem(tree), 5)

    def reward_after_click():
        tree.set_field("すぐできたかず", "99")
        # Still where the right answer left it: nothing may take it from the drill meanwhile.
        check(d.keyboard_in(MAIN), f"the keyboard had gone to {d.focus_title()!r}")
        keyboard_stays_in(d, MAIN)
        m, s = problem(tree)
        d.type(str(m - s))
        reward = wait_for("the hundredth window", lambda: reward_window(d, HUNDREDTH), 5)
        wait_for("the keyboard in the hundredth window", lambda: d.keyboard_in(HUNDREDTH), 5)
        x, y, w, h = d.rect_of(reward)
        # What the window holds, whatever lies over it or however late a compositor draws it.
        wait_for("the hundredth window's text", lambda: tree.find("100だいもできてりっぱだよ"), 5)
        def drawn():  # its yellow heading is there
            image = d.window_image(reward)
            return [image] if image is not None and d.share(image, (255, 255, 0)) > 0.002 else None
        before = wait_for("the hundredth window drawn", drawn, 5)[0]
        backdrop_click(d)
        wait_for("the chooser active", lambda: d.keyboard_in(CHOOSER), 5)
        if shots:
            d.save(os.path.join(shots, f"{d.session}-reward-after-click.png"))
        # On Weston it is mapped again to come to the front, and may be between the two for a
        # moment on a busy machine: gone means not back within the wait.
        try:
            wait_for("the hundredth window mapped", lambda: reward_window(d, HUNDREDTH), 5)
        except Failure:
            raise Failure("the hundredth window is gone")
        # In sight: as it showed before, but for a window manager's shading at its edges.
        same = lambda: alike(d.shot(x, y, w, h), before)
        try:
            wait_for("the hundredth window in sight", lambda: same() > 0.9, 5)
        except Failure:
            if shots:
                from PIL import Image
                Image.fromarray(np.ascontiguousarray(before)).save(
                    os.path.join(shots, f"{d.session}-reward-before.png"))
            if d.nested and d.viewable(MAIN):
                return (f"KNOWN: the hundredth window behind another (shows {same():.2f} as "
                        "before), the chooser active (Weston)")
            raise Failure(f"the hundredth window shows {same():.2f} as before, at {(x, y, w, h)}")
        wait_green(d)
        check(d.viewable(MAIN), "the main window does not show")
        d.click(x + 80, y + 372)  # もっとやりたい
        lost = ""
        try:
            wait_for("the hundredth window gone", lambda: not reward_window(d, HUNDREDTH), 5)
        except Failure:
            if not d.nested:
                raise
            # Weston brings windows to the front by mapping them again, one at a time: a click
            # while one of them is between the two goes to what lies beneath, as a child's
            # would, and the child clicks again.
            lost = "; KNOWN: a click on もっとやりたい lost while Weston mapped windows again"
            wait_for("the hundredth window in sight again", lambda: same() > 0.9, 5)
            d.click(x + 80, y + 372)
            wait_for("the hundredth window gone", lambda: not reward_window(d, HUNDREDTH), 5)
        # Weston shows a window that has gone for a second more, and it takes clicks.
        wait_for("the hundredth window gone from the screen", lambda: same() < 0.5, 5)
        # The keyboard goes back to the window that had it; a child's next click comes later.
        back = wait_for("the keyboard handed back",
                        lambda: d.active_title() in (CHOOSER, MAIN) and d.active_title(), 5)
        keyboard_stays_in(d, back, hold=0.5, timeout=5)
        d.click_in(MAIN, 150, 390)
        wait_for("the keyboard in the main window", lambda: d.keyboard_in(MAIN), 5)
        if d.nested:
            # Weston puts the backdrop over every window when it is clicked: the drill must
            # come back over it.
            backdrop_click(d)
            wait_for("the chooser active", lambda: d.keyboard_in(CHOOSER), 5)
            wait_for("the drill in sight after a backdrop click",
                     lambda: in_sight(d, d.window(MAIN)), 5)
        return f"ok{lost}" if lost else None

    def shows(title):
        # Weston minimizes a window without unmapping it: only the screen tells.
        w = d.window(title)
        return d.viewable(title) and (not d.nested or in_sight(d, w, 0.5))

    def minimized():
        if d.nested and reward_window(d, HUNDREDTH):
            return "KNOWN: not tried, the hundredth window still shows behind another (Weston)"
        d.minimize(MAIN)
        try:
            wait_for("the drill minimized", lambda: not shows(MAIN), 3)
        except Failure:
            return "the window manager does not minimize the drill"
        backdrop_click(d)
        wait_for("the drill back", lambda: shows(MAIN), 5)
        wait_for("the drill at its place", lambda: near(d.frame_position(MAIN), (180, 29)), 5)
        wait_for("the chooser active", lambda: d.keyboard_in(CHOOSER), 5)
        wait_for("the drill in sight", lambda: in_sight(d, d.window(MAIN)), 5)
        wait_green(d)

    def second_launch():
        first = d.program
        # The drill neither active nor showing where the desktop can minimize it: the second
        # launch must bring it back.
        activate_by_hand(d, CHOOSER)
        wait_for("the chooser active", lambda: d.keyboard_in(CHOOSER), 5)
        if results.get("minimized") == "ok":
            d.minimize(MAIN)
            try:
                wait_for("the drill minimized", lambda: not shows(MAIN), 3)
            except Failure:
                pass  # KWin minimizes the drill only now and then
        second = subprocess.Popen([program], env=d.env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            code = second.wait(15)
        except subprocess.TimeoutExpired:
            second.kill()
            second.wait()
            raise Failure("the second launch did not end")
        check(code == 0, f"the second launch ended with status {code}")
        check(first.poll() is None, "the first drill ended")
        wait_for("the drill in front and active", lambda: d.keyboard_in(MAIN), 5)
        check(len(d.windows(MAIN)) == 1, f"{len(d.windows(MAIN))} drills")
        check(len(d.windows(BACKDROP)) == 1, "not one backdrop")
        wait_for("the drill in sight", lambda: in_sight(d, d.window(MAIN)), 5)

    scenario("startup", startup)
    scenario("right_answer", right_answer)
    scenario("reward_after_click", reward_after_click)
    scenario("minimized", minimized)
    scenario("second_launch", second_launch)
    check(not failures, "; ".join(failures))


# --- the wrong answer heard ----------------------------------------------------------------

DRILL_SOUND = "ぽむりか"  # the application name on the drill's sound stream
# A wrong answer is judged once the pencil has written, 0.2 s after the key.
HEARD_WITHIN = 1.0 + 0.2
SILENT_FOR = 1.5


def heard(d, what, since, played_before):
    """A sound reaches the recording within a second of the judgement, and the one stream
    played meanwhile is the drill's bell event."""
    sound = d.sound
    at = wait_for(f"{what} heard", lambda: sound.heard_since(since), HEARD_WITHIN)
    new = wait_for("its stream in the server's log",
                   lambda: sound.streams()[played_before:] or None, 5)
    check(len(new) == 1, f"{what}: {len(new)} streams: {new}")
    props = new[0]
    check(props.get("application.name") == DRILL_SOUND and
          props.get("event.id") == "bell-window-system" and props.get("media.role") == "event",
          f"{what}: a stream not the drill's bell: {props}")
    wait_for("the sound over", lambda: sound.quiet_for(0.3), 5)
    return at - since


def silent(d, what, since, played_before):
    """Nothing reaches the recording and no stream is played while the judgement comes and
    for a second after it."""
    sound = d.sound
    stays(f"silence after {what}", lambda: sound.heard_since(since) is None and
          len(sound.streams()) == played_before, SILENT_FOR)


def wrong_answer_heard(d, program, shots):
    """Every wrong answer heard through the desktop's sound server, from the drill's own
    stream and that alone; a right answer silent; with the desktop's event sounds off, a
    wrong answer silent too; back on, in the theme the desktop names, heard again."""
    sound = d.sound
    d.start(program)
    tree = Tree()
    p = wait_for("a problem", lambda: problem(tree), 20)
    wait_for("the keyboard in the main window", lambda: d.keyboard_in(MAIN), 10)
    delays = []
    for reproach in REPROACHES:
        played = len(sound.streams())
        since = time.monotonic()
        d.type("0")  # never right: every difference is 1 to 9
        delays.append(heard(d, f"wrong answer {len(delays) + 1}", since, played))
        wait_feedback(tree, reproach)
    m, s = p
    played = len(sound.streams())
    since = time.monotonic()
    d.type(str(m - s))
    wait_praise(tree, 1)
    silent(d, "the right answer", since, played)
    # The next problem, by itself. KWin may hand the keyboard to the chooser as the board
    # goes: the drill is then taken to the front as a task bar does, as what follows is
    # about the sound.
    wait_for("the next problem", lambda: feedback(tree) is None, 5)
    wait_for("the board gone", lambda: not d.viewable(BOARD), 5)
    seen = [d.focus_title(), time.monotonic()]

    def settled():
        now = d.focus_title()
        if now != seen[0]:
            seen[:] = [now, time.monotonic()]
        return time.monotonic() - seen[1] >= 1.0
    wait_for("the keyboard settled", settled, 10)
    if seen[0] != MAIN:
        print(f"the keyboard in {seen[0]!r} once the board had gone", flush=True)
        activate_by_hand(d, MAIN)
    keyboard_stays_in(d, MAIN)
    settings = SettingsManager(d)
    settings.publish({"Net/EnableEventSounds": 0, "Net/SoundThemeName": "freedesktop"})
    played = len(sound.streams())
    since = time.monotonic()
    d.type("0")
    wait_feedback(tree, REPROACHES[0])
    silent(d, "a wrong answer with event sounds off", since, played)
    settings.publish({"Net/EnableEventSounds": 1, "Net/SoundThemeName": "freedesktop"})
    played = len(sound.streams())
    since = time.monotonic()
    d.type("0")
    delays.append(heard(d, "a wrong answer with event sounds back on", since, played))
    wait_feedback(tree, REPROACHES[1])
    others = [s for s in sound.streams() if s.get("application.name") != DRILL_SOUND]
    check(not others, f"sounds from others: {others}")
    check(not d.output().strip(), f"the program said: {d.output()}")
    print("heard " + ", ".join(f"{t:.2f}" for t in delays) + " s after the key")
    d.click_in(MAIN, *END_BUTTON)
    check(d.wait_ended(10) == 0, "おしまい did not end the program")
    without_server(d, program)


def without_server(d, program):
    """A drill that finds no sound server rings the X bell as before, which mutter (GNOME
    Shell's too) plays through the server, at once and without a word."""
    sound = d.sound
    mutter = d.session.startswith(("mutter", "gnome"))
    d.env["PULSE_SERVER"] = "unix:" + os.path.join(d.scratch, "no-server")
    try:
        d.start(program)
    finally:
        del d.env["PULSE_SERVER"]
    tree = Tree()
    wait_for("a problem", lambda: problem(tree), 20)
    keyboard_stays_in(d, MAIN)
    played = len(sound.streams())
    since = time.monotonic()
    d.type("0")
    if mutter:
        at = wait_for("the X bell heard", lambda: sound.heard_since(since), HEARD_WITHIN)
        new = wait_for("its stream", lambda: sound.streams()[played:] or None, 5)
        check([s.get("application.name") for s in new] == ["Mutter"],
              f"not mutter's bell alone: {new}")
        print(f"without a server: mutter's bell heard {at - since:.2f} s after the key")
    wait_feedback(tree, REPROACHES[0])
    check(sound.streams()[played:] == [] or mutter,
          f"a sound without a server: {sound.streams()[played:]}")
    check(d.alive() and not d.output().strip(), f"the program said: {d.output()}")


# --- the picture in README.md --------------------------------------------------------------

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TELLING = lambda m, s: 12 <= m <= 14 and 6 <= s <= 8  # a few yellow dango, a few taken away


def frame_box(d, title):
    """(left, top, right, bottom) of a window with its frame, on the screen."""
    x, y, w, h = d.client_rect(title)
    left, right, top, bottom = d.frame_extents(title)
    return x - left, y - top, x + w + right, y + h + bottom


def praised_with_board(d, m, s):
    """A screenshot that shows the praise with the board still beside the drill, as numpy
    pixels, or None: the next problem comes by itself a second after the praise and takes
    the board away."""
    pixels = d.shot()
    mx, my, _, _ = d.client_rect(MAIN)
    bx, by, _, _ = d.client_rect(BOARD)
    region = lambda x, y, w, h: pixels[my + y:my + y + h, mx + x:mx + x + w]
    tile = lambda left, row: next((name for name, t in TILES.items() if np.array_equal(
        pixels[by + ROW_TOPS[row] + 8:by + ROW_TOPS[row] + 24, bx + left + 8:bx + left + 24],
        t)), None)
    shown = (d.share(region(198, 27, 30, 37), (255, 255, 0)) > 0.02 and  # the yellow answer
             d.share(region(26, 72, 101, 19), (255, 255, 255)) > 0.05 and  # あってるよ
             d.share(region(8, 72, 18, 19), (255, 255, 255)) == 0.0 and  # no reproach
             d.share(region(16, 104, 121, 113), (0, 128, 0)) < 0.9 and  # the animal face
             [tile(16, row) for row in range(10)] == ["empty"] * s + ["blue"] * (10 - s) and
             sum(tile(64, row) == "yellow" for row in range(10)) == m - 10)
    return [pixels] if shown else None


def screenshot(d, program, shots):
    """docs/screenshot.png, the picture in README.md (make screenshot): a wallpaper chosen,
    a problem answered wrong twice and then right, so that the praise, the counters 1 and 0
    and the dango board with the number taken away show together. A first problem that
    pictures little (10 - 9, 18 - 9) is not played: the program is started again."""
    for attempt in range(40):
        tree = start_drill(d, program)
        m, s = problem(tree)
        if TELLING(m, s) or attempt == 39:
            break
        d.click_in(MAIN, *END_BUTTON)
        check(d.wait_ended(10) == 0, "おしまい did not end the program")
        wait_for("the program gone from the accessibility tree", lambda: tree.app() is None, 10)
    left, top, _, _ = d.client_rect(CHOOSER)
    d.click(left + 64 + 12, top + 104 + 12)  # the star wallpaper
    d.click_in(MAIN, 150, 390)  # the keyboard back in the drill
    wait_for("the keyboard in the main window", lambda: d.keyboard_in(MAIN), 5)
    m, s = problem(tree)
    d.type("0")
    wait_feedback(tree, REPROACHES[0])
    wait_for("the dango board", lambda: d.viewable(BOARD), 5)
    wait_for("the keyboard in the board", lambda: d.keyboard_in(BOARD), 5)
    d.type("0")
    wait_feedback(tree, REPROACHES[1])
    wait_for(f"dango {s} taken away", lambda: dango_green(d, s), 0.75 * s + 10)
    d.type(str(m - s))
    pixels = wait_for("the praise beside the board", lambda: praised_with_board(d, m, s),
                      3, 0.02)[0]
    check((tree.field("やったかず"), tree.field("すぐできたかず")) == ("1", "0"),
          f"counters {tree.field('やったかず')} and {tree.field('すぐできたかず')}")
    # The windows and a margin of the backdrop around them.
    boxes = [frame_box(d, title) for title in (BOARD, MAIN, CHOOSER)]
    x0, y0 = max(0, min(b[0] for b in boxes) - 24), max(0, min(b[1] for b in boxes) - 24)
    x1 = min(d.width, max(b[2] for b in boxes) + 24)
    y1 = min(d.height, max(b[3] for b in boxes) + 24)
    from PIL import Image
    picture = Image.fromarray(np.ascontiguousarray(pixels[y0:y1, x0:x1]))
    out = os.path.join(shots or os.path.join(REPO, "docs"), "screenshot.png")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    picture.quantize(256, dither=Image.Dither.NONE).save(out, optimize=True)
    print(f"{out}: {x1 - x0} x {y1 - y0}, {m} - {s}, {os.path.getsize(out)} bytes")


SCENARIOS = {f.__name__: f for f in [startup, startup_under_load, right_answer, high_dpi,
                                     wrong_answers, hints, ten_in_a_row, bad_count, minimized,
                                     hundredth, companion, patterns, screen_grows,
                                     no_files_no_network, no_session_bus, end, close_main,
                                     screenshot, input_method]}


def in_session(session, scenario, program, shots, **desktop):
    """Runs a scenario in one session of a desktop; a failure shows the session's output."""
    with Desktop(session=session, **desktop) as d:
        try:
            scenario(d, program, shots)
        except Failure:
            print(d.output(), file=sys.stderr)
            raise


def main():
    name, program = sys.argv[1], os.path.abspath(sys.argv[2])
    # A minute before the test runner's own timeout.
    watchdog(float(os.environ.get("POMURIKA_E2E_WATCHDOG", 540)))
    if name.startswith("startup_under_load:"):
        shots = sys.argv[3] if len(sys.argv) > 3 else None
        if shots:
            os.makedirs(shots, exist_ok=True)
        startup_under_load(None, program, shots, session=name.split(":", 1)[1])
        print(f"end-to-end {name}: ok")
        return
    if name.startswith("sound:"):
        in_session(name.split(":", 1)[1], wrong_answer_heard, program, None, sound=True)
        print(f"end-to-end {name}: ok")
        return
    if name.startswith("desktop:"):
        session = name.split(":", 1)[1]
        shots = sys.argv[3] if len(sys.argv) > 3 else os.environ.get("POMURIKA_SHOTS")
        if shots:
            os.makedirs(shots, exist_ok=True)
        in_session(session, on_desktop, program, shots)
        print(f"end-to-end on {session}: ok")
        return
    shots = sys.argv[3] if len(sys.argv) > 3 else os.environ.get("POMURIKA_SHOTS")
    if shots:
        os.makedirs(shots, exist_ok=True)
    scenario = SCENARIOS[name]
    if scenario in (startup_under_load, screen_grows):
        scenario(None, program, shots)
    else:
        with Desktop(sound=scenario is no_files_no_network) as d:
            try:
                scenario(d, program, shots)
            except Failure:
                if shots:
                    d.save(os.path.join(shots, f"{name}-failed.png"))
                print(d.output(), file=sys.stderr)
                raise
    print(f"end-to-end {name}: ok")


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print(f"FAIL: {e}", file=sys.stderr)
        sys.exit(1)
