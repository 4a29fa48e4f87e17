#!/usr/bin/python3
"""End-to-end scenarios: the built program on Xvfb with openbox, used as a child uses it.

    /usr/bin/python3 tests/e2e/scenarios.py SCENARIO PROGRAM [SCREENSHOT_DIR]
"""
import os
import subprocess
import sys
import threading
import time

import numpy as np
from Xlib import X, display

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (BACKDROP, BOARD, BORDER, CAPTION, CHOOSER, FACE, MAIN, Desktop, Drill, Failure,
                     Load, Tree, stays, wait_for, watchdog)
from sound import sound_switch

# The reward windows and the companion share a blank caption: a screen reader meets each by
# the words it shows.
ROSETTE = Drill("the rosette window", contains="10だいつづけて", layout=(10, 277, 178, 186))
HUNDREDTH = Drill("the hundredth window", contains="100だいもできて", layout=(198, 50, 286, 412))
COMPANION = Drill("the companion", child="こねこ", layout=(485, 20, 134, 198))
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
    """Whether the main window holds the figures of a problem itself, shown yet or not; None
    for a Wayland client, whose pixels only the compositor reads."""
    return None if d.native else figures_white(d, held=True) > 0.05


def figures_white(d, held=False):
    """The share of white where the main window writes its first figure: on the screen, or
    in what the program's window holds."""
    left, top, _, _ = MAIN.layout
    figures = (d.held if held else d.shot)(left + 14, top + 27, 30, 37)
    return 0.0 if figures is None else d.share(figures, (255, 255, 255))


def done_shown(d):
    """"やったかず" as the screen shows it."""
    left, top, _, _ = MAIN.layout
    return d.shot(left + 98, top + 346, 21, 16)


def counters_alike(d):
    """Whether "やったかず" and "すぐできたかず" look the same, read from the screen: at start both
    show 0, and a second problem posed at start would count one done and not the other."""
    left, top, _, _ = MAIN.layout
    first = d.shot(left + 98, top + 370, 21, 16)
    return np.array_equal(done_shown(d), first)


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


def start_drill(d, program, launcher=(), scale=1):
    d.start(program, launcher=launcher)
    tree = Tree()
    wait_for("the pattern chooser", lambda: tree.shows(CHOOSER), 20)
    main_with_keyboard(d, tree, scale, 10)
    p = wait_for("a problem", lambda: problem(tree), 10)
    check(valid(p), f"not a borrowing problem: {p}")
    return tree


def scaled(rect, scale):
    return tuple(v * scale for v in rect)


def keyboard_seen(d, drill, tree=None):
    """Whether typed keys go to a drill window: with the tree, as it tells (the program's
    window with the keyboard focus, the drill window ACTIVE with the focused control);
    without, as the screen shows it (the X focus, and the window's caption drawn active at its
    place). A Wayland compositor shows its keyboard focus to no one else: there the caption
    tells, and a digit typed, judged, tells the rest."""
    if tree is not None:
        return d.keyboard_in(tree, drill)
    return d.program_focused() is not False and d.caption_seen(drill.layout) == "active"


def seen(d, tree=None):
    """Where the keyboard and the windows stand, for a failure."""
    captions = ", ".join(f"{w} {d.caption_seen(w.layout) or 'not seen'}"
                         for w in (MAIN, CHOOSER, BOARD))
    return f"{d.view(tree)}; captions on the screen: {captions}"


def wait_keyboard(d, tree, drill, timeout=5):
    wait_for(f"the keyboard in {drill}", lambda: keyboard_seen(d, drill, tree), timeout,
             report=lambda: seen(d, tree))


def main_with_keyboard(d, tree, scale=1, timeout=5):
    """The main window with its frame at 180,29 (its client area at 184,51, 309 x 412 at the
    drill's scale), active and drawn so, with the keyboard."""
    place = scaled(MAIN.layout, scale)
    wait_for(f"the main window at {place}, active",
             lambda: tree.shows(MAIN) == in_tree(d, tree, place) and tree.is_active(MAIN),
             timeout, report=lambda: seen(d, tree))
    wait_for("the main window's caption drawn active",
             lambda: d.caption_seen(place, scale) == "active", timeout,
             report=lambda: seen(d, tree))
    wait_keyboard(d, tree, MAIN, timeout)


def in_tree(d, tree, rect):
    """A place on the screen as the tree gives it: Qt 6.4 gives its own scaled-down units at a
    high DPI, which the backdrop, over the whole screen, tells."""
    backdrop = wait_for("the backdrop in the tree", lambda: tree.shows(BACKDROP), 10)
    if backdrop[2] == d.width:
        return rect
    check(backdrop[:2] == (0, 0) and backdrop[2] * 2 == d.width and backdrop[3] * 2 == d.height,
          f"the backdrop covers {backdrop} of the tree's screen, not the {d.width} x {d.height}")
    return tuple(v // 2 for v in rect)


def one_window(d, tree=None):
    """The X server shows one window of the drill's: every drill window is drawn inside it.
    On a Wayland desktop no X server runs at all, and the tree, where there is one, has one
    top-level window of the program's."""
    if d.native:
        check(not d.x_servers(), f"XWayland runs in the session: {d.x_servers()}")
        if tree is not None:
            tops = [t.get_name() for t in tree.top_levels()]
            check(len(tops) == 1, f"{len(tops)} top-level windows of the program: {tops}")
        return
    mapped = d.program_windows()
    check(len(mapped) == 1, f"{len(mapped)} mapped X windows of the program")
    check(d.program_rect() == (0, 0, d.width, d.height),
          f"the program's window covers {d.program_rect()}, not the screen")


def frame_whole(d, rect, share=0.9):
    """Whether a drill window's frame shows round its client area at the drill's scale: its
    caption, and its left, right and bottom borders as the program draws them (light and
    face on the left, face, shadow and dark on the right) along nearly all their length:
    nothing of the program's lies over it, so it is in front of what it overlaps. A
    desktop's notice over a corner of it (GNOME Shell's) leaves the rest."""
    x, y, w, h = rect
    if d.caption_seen(rect) is None:
        return False
    s = d.shot().astype(int)
    rows = slice(max(0, y), min(d.height, y + h))

    def drawn(pixels, colour):
        return float(np.mean(np.all(np.abs(pixels - np.array(colour)) <= 16, axis=-1)))
    parts = []
    if x >= 4:
        parts += [drawn(s[rows, x - 3], (255, 255, 255)), drawn(s[rows, x - 2], FACE)]
    if x + w + 3 < d.width:
        parts += [drawn(s[rows, x + w + 1], FACE), drawn(s[rows, x + w + 2], (128, 128, 128)),
                  drawn(s[rows, x + w + 3], (64, 64, 64))]
    if y + h + 3 < d.height:
        parts.append(drawn(s[y + h + 1, max(0, x):x + w], FACE))
    return all(p >= share for p in parts)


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


def place(d, board, left, row):
    x, y, _, _ = board
    patch = d.shot(x + left + 8, y + ROW_TOPS[row] + 8, 16, 16)
    for name, tile in TILES.items():
        if np.array_equal(patch, tile):
            return name
    return None


def dango_green(d, board, k):
    """Whether dango k (1 = top of the ten column) has gone, leaving its empty place."""
    return place(d, board, 16, k - 1) == "empty"


def tens(d, board):
    return [place(d, board, 16, row) for row in range(10)]


def yellow_places(d, board):
    """How many places of the ones column show a yellow dango."""
    return sum(place(d, board, 64, row) == "yellow" for row in range(10))


def board_shown(d, tree):
    """The dango board at its place (its frame at 63,29), its client area as the tree has it."""
    board = wait_for("the dango board", lambda: tree.shows(BOARD), 5)
    check(board == BOARD.layout, f"the board's client area at {board}, not {BOARD.layout}")
    return board


# --- scenarios -----------------------------------------------------------------------------

def startup(d, program, shots):
    tree = start_drill(d, program)
    if shots:
        d.save(os.path.join(shots, "startup.png"))
    check(d.edges_green(), "the backdrop is not green along every edge")
    check(tree.shows(BACKDROP) == (0, 0, d.width, d.height),
          f"the backdrop covers {tree.shows(BACKDROP)}")
    one_window(d)
    chooser = tree.shows(CHOOSER)
    check(chooser == CHOOSER.layout, f"the chooser's client area at {chooser}")
    check(d.caption_seen(chooser) == "inactive",
          f"the chooser's caption shows {d.caption_seen(chooser)}, not inactive")
    check(frame_whole(d, MAIN.layout) and frame_whole(d, chooser),
          "the frames of the main window and the chooser do not show whole")
    check(keyboard_seen(d, MAIN, tree), f"the keyboard is not in the main window: {seen(d, tree)}")
    # What a screen reader can say: the problem, the buttons, the counters and their names.
    names = set(tree.names())
    for name in ["－", "＝", "もんだい", "おしまい", "わかんない", "まだわかんない", "やったかず",
                 "すぐできたかず", "じどう", "ボタン", "えんぴつ", "かずをけす"]:
        check(name in names, f"no accessible name {name!r}")
    check(tree.field("やったかず") == "0", "problems done is not 0")
    check(tree.field("すぐできたかず") == "0", "first-try count is not 0")


def startup_under_load(d_unused, program, shots, starts=20, session="openbox"):
    """Many starts on a busy machine: the keyboard, the backdrop, one problem and a digit judged
    every time, as the screen shows them (no accessibility tree, which would add its own
    load)."""
    failures = []
    with Load(4):
        for i in range(starts):
            with Desktop(session=session) as d:
                d.start(program, accessible=False)
                try:
                    wait_for("the pattern chooser",
                             lambda: d.caption_seen(CHOOSER.layout) is not None, 30,
                             report=lambda: seen(d))
                    shown_in_time(f"start {i + 1}", "the first problem",
                                  lambda: problem_shown(d), lambda: problem_held(d),
                                  lambda: f"white in the figure: on the screen "
                                          f"{figures_white(d):.2f}, in the window "
                                          f"{figures_white(d, held=True):.2f}", 20,
                                  d.repaint)
                    wait_keyboard(d, None, MAIN, 10)
                    for away in keyboard_kept(d, MAIN):
                        print(f"start {i + 1}: {away}; the program took it back")
                    check(counters_alike(d), "the counters differ: a second problem at start")
                    check(keyboard_seen(d, MAIN), "the keyboard is not in the main window")
                    # The one window covers the screen, whatever bars the desktop has (on
                    # Wayland, only the green along every edge below tells).
                    if not d.native:
                        wait_for("the program's window over the screen",
                                 lambda: d.program_mapped() and
                                 d.program_rect() == (0, 0, d.width, d.height), 5,
                                 report=lambda: f"it covers {d.program_rect()}")
                    one_window(d)
                    # On a busy machine the backdrop's pixels may reach every edge a moment
                    # after its size, but not later than this: the program paints the
                    # screen again once it is full screen, for a compositor that lost its
                    # first picture.
                    shown_in_time(f"start {i + 1}", "green along every edge", d.edges_green,
                                  d.window_edges_green, d.edges_report, 15, d.repaint,
                                  late_fails=True)
                    check(problem_shown(d), "no problem shows")
                    # And still there once the screen is green.
                    for away in keyboard_kept(d, MAIN, watch=1.0):
                        print(f"start {i + 1}: {away}, later; the program took it back")
                    digit_judged(d)
                except Failure as e:
                    failures.append(f"start {i + 1}: {e} ({seen(d)})")
                    if shots:
                        d.save(os.path.join(shots, f"load-start-{i + 1}.png"))
    print(f"{starts - len(failures)} of {starts} starts under load on {session} were right")
    check(not failures, "; ".join(failures))


def digit_judged(d, digit="5", timeout=10):
    """A digit typed reaches the drill and is judged, as the screen shows it: "やったかず"
    counts a right answer (the praise shows only a second, less than a busy machine may take
    between two screenshots), or the dango board opens at a first wrong answer."""
    before = done_shown(d)
    d.type(digit)
    wait_for(f"the digit {digit} judged",
             lambda: d.caption_seen(BOARD.layout) is not None or
             not np.array_equal(done_shown(d), before), timeout, report=lambda: seen(d))


def keyboard_kept(d, drill, tree=None, watch=3.0, back_within=0.75, moves=2):
    """Watches the keyboard in a drill window for `watch` seconds after the last time it
    left. A window manager may give it to another window unasked, late after mapping the
    program's: the program takes it back, after the moment a click's press would take to
    follow. Each time it left is said; it fails where the keyboard does not come back within
    `back_within` seconds, or leaves more than `moves` times."""
    said = []
    deadline = time.monotonic() + watch
    while time.monotonic() < deadline:
        if not keyboard_seen(d, drill, tree):
            where = seen(d, tree)
            left = time.monotonic()
            check(len(said) < moves,
                  f"the keyboard left {drill} again ({where}), after {'; '.join(said)}")
            try:
                wait_for(f"the keyboard back in {drill}", lambda: keyboard_seen(d, drill, tree),
                         back_within, interval=0.01)
            except Failure:
                raise Failure(f"the keyboard left {drill} and stayed away {back_within} s: "
                              f"{where}") from None
            said.append(f"the keyboard was away from {drill} for "
                        f"{1000 * (time.monotonic() - left):.0f} ms ({where})")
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
    whether the compositor lost the window's picture or stopped showing the window. Where
    no one but the compositor reads the window (`held` None: a Wayland client), the screen
    has the minute."""
    try:
        wait_for(what, on_screen, wait)
        return
    except Failure as e:
        said = f"{report()}; load {busy()}"
        holds = held()
        check(holds is not False, f"{e}, and the window does not hold it either: {said}")
        if holds is None:
            said += "; what the window holds is the compositor's alone"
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
    tree = start_drill(d, program, scale=2)
    if shots:
        d.save(os.path.join(shots, "high-dpi.png"))
    wait_for("green along every edge", d.edges_green, 5)
    check(tree.shows(BACKDROP) == in_tree(d, tree, (0, 0, d.width, d.height)),
          f"the backdrop covers {tree.shows(BACKDROP)}")
    chooser = scaled(CHOOSER.layout, 2)
    check(tree.shows(CHOOSER) == in_tree(d, tree, chooser),
          f"the chooser's client area at {tree.shows(CHOOSER)} in the tree")
    check(d.caption_seen(chooser, 2) == "inactive",
          f"the chooser's caption shows {d.caption_seen(chooser, 2)}, not inactive")
    one_window(d)
    check(keyboard_seen(d, MAIN, tree), f"the keyboard is not in the main window: {seen(d, tree)}")
    m, s = problem(tree)
    d.type(str(m - s))
    wait_for("the answer judged right", lambda: tree.field("やったかず") == "1", 5)
    check(tree.field("すぐできたかず") == "1", "first-try count after a right answer")


def scaled_output(d, program, shots):
    """On a Wayland output of scale 2 (the compositor's), the drill lays its windows out in
    logical pixels, as the tree gives them, and the screen shows them at twice their size
    and place, drawn at that scale (the captions' colours exact, no blur); a typed answer is
    judged."""
    tree = Tree()
    d.start(program)
    wait_for("the pattern chooser", lambda: tree.shows(CHOOSER), 20)
    wait_for("the main window active in the tree", lambda: tree.is_active(MAIN), 10)
    if shots:
        d.save(os.path.join(shots, f"{d.session}-scale-{d.scale}.png"))
    wait_green(d)
    screen = (0, 0, d.width // 2, d.height // 2)
    check(tree.shows(BACKDROP) == screen,
          f"the backdrop covers {tree.shows(BACKDROP)} in the tree, not {screen}")
    for drill in (MAIN, CHOOSER):
        check(tree.shows(drill) == drill.layout,
              f"{drill} at {tree.shows(drill)} in the tree, not {drill.layout}")
    main = scaled(MAIN.layout, 2)
    wait_for("the main window's caption drawn active at twice its place",
             lambda: d.caption_seen(main, 2) == "active", 5, report=lambda: seen(d, tree))
    check(d.caption_seen(scaled(CHOOSER.layout, 2), 2) == "inactive",
          "the chooser's caption is not drawn inactive at twice its place")
    wait_keyboard(d, tree, MAIN, 10)
    m, s = problem(tree)
    d.type(str(m - s))
    wait_for("the answer judged right", lambda: tree.field("やったかず") == "1", 5)


def wrong_answers(d, program, shots):
    tree = start_drill(d, program)
    m, s = problem(tree)
    d.type("0")  # never right: every difference is 1 to 9
    wait_feedback(tree, REPROACHES[0])
    board = board_shown(d, tree)
    wait_keyboard(d, tree, BOARD)
    wait_for("the board's caption drawn active, the main window's not",
             lambda: d.caption_seen(board) == "active" and
             d.caption_seen(MAIN.layout) == "inactive", 3, report=lambda: seen(d, tree))
    check(tens(d, board) == ["blue"] * 10, f"the ten column shows {tens(d, board)}")
    check(yellow_places(d, board) == m - 10, f"{yellow_places(d, board)} yellow dango for {m}")
    d.type("0")  # typed on the board: it passes digits on to the drill
    wait_feedback(tree, REPROACHES[1])
    wait_for("dango 1 taken away", lambda: dango_green(d, board, 1), 3)
    d.type("0")
    wait_feedback(tree, REPROACHES[2])
    wait_for(f"dango {s} taken away", lambda: dango_green(d, board, s), 0.75 * (s + 2) + 10)
    if shots:
        d.save(os.path.join(shots, "wrong-answers.png"))
    check(tens(d, board) == ["empty"] * s + ["blue"] * (10 - s),
          f"the ten column shows {tens(d, board)}")
    d.type("0")
    wait_feedback(tree, REPROACHES[2])
    # A right answer still counts, though not as a first-try success.
    d.type(str(m - s))
    wait_praise(tree, 1)
    check(tree.field("すぐできたかず") == "0", "a late answer counted as a first-try success")


def hints(d, program, shots):
    tree = start_drill(d, program)
    main = tree.where(MAIN)
    m, s = problem(tree)
    d.click_at(main, *HINT_BUTTON)
    board = board_shown(d, tree)
    check(yellow_places(d, board) == m - 10, f"{yellow_places(d, board)} yellow dango for {m}")
    d.click_at(main, *MORE_HINT_BUTTON)
    wait_for(f"dango {s} taken away", lambda: dango_green(d, board, s), 0.75 * s + 10)
    check(tens(d, board) == ["empty"] * s + ["blue"] * (10 - s),
          f"the ten column shows {tens(d, board)}")
    if shots:
        d.save(os.path.join(shots, "hints.png"))
    # "わかんない" again brings every dango back.
    d.click_at(main, *HINT_BUTTON)
    wait_for("all dango back", lambda: tens(d, board) == ["blue"] * 10, 3)
    # The main window's buttons leave the keyboard in the main window, the board beside it.
    wait_keyboard(d, tree, MAIN, 3)
    check(tree.shows(BOARD) == board, "the board went away")
    check(d.alive(), "the program ended")


def ten_in_a_row(d, program, shots):
    tree = start_drill(d, program)
    for i in range(10):
        p = wait_for("the next problem", lambda: feedback(tree) is None and problem(tree), 5)
        d.type(str(p[0] - p[1]))
        wait_praise(tree, i + 1)
    rosette = wait_for("the rosette window", lambda: tree.shows(ROSETTE), 5)
    shown = time.monotonic()
    check(rosette == ROSETTE.layout, f"the rosette window's client area at {rosette}")
    wait_keyboard(d, tree, ROSETTE, 3)
    # Its frame whole over the main window's left edge: in front of it.
    wait_for("the rosette window in front, drawn active",
             lambda: frame_whole(d, rosette) and d.caption_seen(rosette) == "active", 3,
             report=lambda: seen(d, tree))
    if shots:
        d.save(os.path.join(shots, "ten-in-a-row.png"))
    wait_for("the rosette window to close itself", lambda: not tree.shows(ROSETTE), 8)
    up = time.monotonic() - shown
    wait_keyboard(d, tree, MAIN, 3)
    p = wait_for("the next problem", lambda: feedback(tree) is None and problem(tree), 5)
    d.type(str(p[0] - p[1]))
    wait_praise(tree, 11)
    print(f"the rosette window stayed {up:.2f} s")


def bad_count(d, program, shots):
    tree = start_drill(d, program)
    main = tree.where(MAIN)
    d.click_at(main, *FIRST_TRY_BOX)
    d.key("a", ["Control_L"])
    d.type("x")
    wait_for("x in the box", lambda: tree.field("すぐできたかず") == "x", 3)
    m, s = problem(tree)
    d.click_at(main, *KEYS[str(m - s)])
    message = "「x」は整数ではありません。"
    wait_for("the error box", lambda: tree.find(message), 5)
    if shots:
        d.save(os.path.join(shots, "bad-count.png"))
    d.key("Return")
    wait_for("the error box closed", lambda: not tree.find(message), 5)
    wait_keyboard(d, tree, MAIN)
    # As much as a paste puts in the box (a line edit holds 32,767 characters): the box
    # quotes it on one line, elided, and stays inside the screen.
    tree.set_field("すぐできたかず", "8" * 100 * 1024 + "x")
    wait_for("the pasted text in the box", lambda: len(tree.field("すぐできたかず") or "") > 1000, 5)
    m, s = problem(tree)
    d.click_at(main, *KEYS[str(m - s)])
    quoted = lambda n: n.get_name().startswith("「8") and n.get_name().endswith(message[3:])
    label = wait_for("the error box quoting the paste",
                     lambda: next((n for n in tree.nodes() if quoted(n)), None), 5)
    box = label
    while box.get_parent() is not None and box.get_role_name() not in ("dialog", "alert"):
        box = box.get_parent()
    where = tree.rect(box)
    if shots:
        d.save(os.path.join(shots, "bad-count-pasted.png"))
    check("…" in label.get_name() and "\n" not in label.get_name(),
          f"the paste quoted as {label.get_name()[:80]!r}…")
    x, y, w, h = where
    check(box.get_role_name() in ("dialog", "alert") and x >= 0 and y >= 0 and
          x + w <= d.width and y + h <= d.height, f"the error box at {where} ({box.get_role_name()})")
    d.key("Return")
    wait_for("the error box closed", lambda: not any(quoted(n) for n in tree.nodes()), 5)
    tree.set_field("すぐできたかず", "0")
    wait_keyboard(d, tree, MAIN)
    d.type("0")
    wait_feedback(tree, REPROACHES[0])
    check(d.alive(), "the program ended")


def minimized(d, program, shots):
    """The one window minimized, as the window manager's button does, comes back from the
    task bar and from a second launch: the drill shows again, green to every edge, with the
    keyboard in the main window."""
    tree = start_drill(d, program)
    for back in ("the task bar", "a second launch"):
        d.minimize()
        wait_for("the drill minimized", lambda: not drill_shows(d), 5,
                 report=lambda: seen(d, tree))
        if back == "the task bar":
            d.activate()
        else:
            launch_again(d, program)
        wait_for(f"the drill back from {back}", lambda: drill_shows(d), 5,
                 report=lambda: seen(d, tree))
        main_with_keyboard(d, tree)
        wait_green(d)
        one_window(d)
        if shots:
            d.save(os.path.join(shots, f"minimized-{back.split()[-1]}.png"))


def drill_shows(d):
    """Whether the program's window is mapped and not minimized, and the screen shows the main
    window's frame at its place (a Wayland client's: the screen alone)."""
    return ((d.native or d.program_mapped() and not d.program_iconic()) and
            d.caption_seen(MAIN.layout) is not None)


def launch_again(d, program, token=None):
    """A second launch, which brings the running drill to the front and ends, as a launcher
    starts it: on X11 with a startup notification's id, which it ends on the X server; on
    Wayland with the launcher's activation token, where it has one."""
    first = d.program

    def second_launch(env):
        second = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            code = second.wait(15)
        except subprocess.TimeoutExpired:
            second.kill()
            second.wait()
            raise Failure("the second launch did not end")
        check(code == 0, f"the second launch ended with status {code}")
        check(first.poll() is None, "the first drill ended")
    if d.native:
        second_launch(dict(d.env, **({"XDG_ACTIVATION_TOKEN": token} if token else {})))
        return
    startup_id = f"e2e-launcher-{os.getpid()}-{time.monotonic_ns()}_TIME0"
    # What the launcher hears: the startup-notification messages on the root window.
    listener = display.Display(d.name)
    listener.screen().root.change_attributes(event_mask=X.PropertyChangeMask)
    listener.sync()
    try:
        second_launch(dict(d.env, DESKTOP_STARTUP_ID=startup_id))
        begin = listener.intern_atom("_NET_STARTUP_INFO_BEGIN")
        more = listener.intern_atom("_NET_STARTUP_INFO")
        heard = b""
        listener.sync()
        while listener.pending_events():
            e = listener.next_event()
            if e.type == X.ClientMessage and e.client_type in (begin, more):
                heard = (b"" if e.client_type == begin else heard) + bytes(e.data[1])
        said = heard.split(b"\0", 1)[0].decode(errors="replace")
        check(said == f'remove: ID="{startup_id}"',
              f"the launcher's startup notification not ended: {said!r}")
    finally:
        listener.close()


# Wayland desktops on which no launcher's window takes the keyboard from the drill.
KEEPS_KEYBOARD = {
    "sway": "sway keeps the keyboard in a full-screen window when another window opens",
}


class NoActivation(Failure):
    """The compositor offers no activation tokens."""


class Launcher:
    """A launcher's window on a Wayland desktop (tests/e2e/launcher.c), in front with the
    keyboard, and the activation token the compositor gave it for a launch."""

    def __init__(self, d, program):
        path = os.environ.get("POMURIKA_E2E_LAUNCHER") or os.path.join(
            os.path.dirname(program), "tests", "e2e_launcher")
        if not os.access(path, os.X_OK):
            raise Failure(f"no launcher at {path}: the tests' Wayland launcher is built where "
                          "libwayland-dev and wayland-protocols are installed")
        self.proc = subprocess.Popen([path, "org.pomurika.pomurika"], env=d.env,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, text=True)
        self.lines = []
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        try:
            wait_for("the launcher's token", lambda: self.token() or self._ended(), 20)
            if self.token() is None:
                ended = self._ended()
                raise (NoActivation if "no xdg-activation" in ended else Failure)(
                    f"the launcher {ended}")
        except BaseException:
            self.close()
            raise

    def _read(self):
        for line in self.proc.stdout:
            self.lines.append(line.strip())

    def _ended(self):
        if self.proc.poll() is None:
            return None
        self._reader.join(5)
        return f"ended with status {self.proc.returncode}: {'; '.join(self.lines)}"

    def token(self):
        return next((line.split(" ", 1)[1] for line in self.lines
                     if line.startswith("token ")), None)

    def left(self, since=0):
        """Whether the compositor has taken the keyboard from the launcher's window, after
        the first `since` lines it said."""
        return "left" in self.lines[since:]

    def close(self):
        if self.proc.stdin and not self.proc.stdin.closed:
            self.proc.stdin.close()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def launched(d, program, shots):
    """Started from a launcher that has the keyboard, as a child's click on the drill's icon
    starts it on Wayland, with the launcher's activation token: the drill comes up in front
    with the keyboard in its main window, the launcher's window behind it."""
    launcher = Launcher(d, program)
    try:
        said = len(launcher.lines)
        d.env["XDG_ACTIVATION_TOKEN"] = launcher.token()
        try:
            tree = start_drill(d, program)
        finally:
            del d.env["XDG_ACTIVATION_TOKEN"]
        wait_for("the compositor's keyboard from the launcher to the drill",
                 lambda: launcher.left(said) and d.program_focused(tree), 10,
                 report=lambda: seen(d, tree))
        wait_green(d)
        if shots:
            d.save(os.path.join(shots, f"{d.session}-launched.png"))
    finally:
        launcher.close()


def hundredth(d, program, shots):
    tree = start_drill(d, program)
    tree.set_field("すぐできたかず", "99")
    m, s = problem(tree)
    d.type(str(m - s))
    wait_for("the hundredth window", lambda: tree.find("100だいもできてりっぱだよ"), 5)
    reward = wait_for("the hundredth window shown", lambda: tree.shows(HUNDREDTH), 3)
    check(reward == HUNDREDTH.layout, f"the hundredth window's client area at {reward}")
    wait_keyboard(d, tree, HUNDREDTH, 3)
    # Its frame whole over the main window: in front of it.
    wait_for("the hundredth window in front, drawn active",
             lambda: frame_whole(d, reward) and d.caption_seen(reward) == "active", 3,
             report=lambda: seen(d, tree))
    if shots:
        d.save(os.path.join(shots, "hundredth.png"))
    # It waits for its own buttons: nothing to wait for, so it must stay a while.
    stays("the hundredth window", lambda: tree.shows(HUNDREDTH) is not None, 1.0)
    d.click_at(reward, 80, 372)  # もっとやりたい
    wait_for("the hundredth window gone", lambda: not tree.shows(HUNDREDTH), 5)
    wait_keyboard(d, tree, MAIN, 3)


def companion(d, program, shots):
    """The companion's count starts at 296 (a test-only build): it pops up seconds later."""
    d.env["POMURIKA_CHEER_TICKS"] = "296"
    tree = start_drill(d, program)
    place = wait_for("the companion", lambda: tree.shows(COMPANION), 15)
    shown = time.monotonic()
    check(place == COMPANION.layout, f"the companion's client area at {place}")
    wait_for("the greeting", lambda: tree.find(" やあ！ ") is not None, 3)
    wait_keyboard(d, tree, COMPANION, 3)
    wait_for("the companion drawn active", lambda: d.caption_seen(place) == "active", 3,
             report=lambda: seen(d, tree))
    if shots:
        d.save(os.path.join(shots, "companion.png"))
    m, s = problem(tree)
    d.type(str(m - s))  # typed while the companion is up: it reaches the drill
    wait_praise(tree, 1, 3)
    wait_for("the companion gone", lambda: not tree.shows(COMPANION), 6)
    up = time.monotonic() - shown
    wait_keyboard(d, tree, MAIN, 3)
    print(f"the companion stayed {up:.2f} s")


def patterns(d, program, shots):
    """A thumbnail tiles the backdrop behind the windows: apples down to row 769."""
    tree = start_drill(d, program)
    left, top, _, _ = tree.where(CHOOSER)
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
    d.click_at(tree.where(MAIN), 150, 390)  # the main window takes the keyboard back
    wait_keyboard(d, tree, MAIN, 3)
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
            at_places = lambda: (d.caption_seen(MAIN.layout) is not None and
                                 d.caption_seen(CHOOSER.layout) is not None)
            wait_for("the pattern chooser", lambda: d.caption_seen(CHOOSER.layout), 20,
                     report=lambda: seen(d))
            wait_for("the first problem", lambda: problem_shown(d), 10)
            wait_for("green along every edge", d.edges_green, 5)
            d.resize_screen(1600, 1200)
            try:
                wait_for("green to the new edges", d.edges_green, 5,
                         report=d.edges_report)
                wait_for("the program's window over the new screen",
                         lambda: d.program_rect() == (0, 0, 1600, 1200), 5,
                         report=lambda: f"it covers {d.program_rect()}")
                # What the window manager does to the window comes after the new size.
                stays("the drill and the chooser at their places", at_places, 1.0)
                one_window(d)
            finally:
                if shots:
                    d.save(os.path.join(shots, f"grown-{session or 'bare'}.png"))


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
    left, top, _, _ = tree.where(CHOOSER)
    d.click(left + 20, top + 20)  # a pattern
    d.click_at(tree.where(MAIN), *END_BUTTON)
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
    # The accessibility tree needs the session bus, so the screen tells how the start went.
    d.start(program, accessible=False, without=("DBUS_SESSION_BUS_ADDRESS",))
    wait_for("the pattern chooser", lambda: d.caption_seen(CHOOSER.layout), 20,
             report=lambda: seen(d))
    wait_keyboard(d, None, MAIN, 10)
    one_window(d)
    stays("the drill", lambda: d.alive() and d.caption_seen(MAIN.layout) == "active", 2)
    d.click_at(MAIN.layout, *END_BUTTON)
    check(d.wait_ended(10) == 0, "おしまい did not end the program with status 0")


def end(d, program, shots):
    tree = start_drill(d, program)
    d.click_at(tree.where(MAIN), *END_BUTTON)
    check(d.wait_ended(10) == 0, "おしまい did not end the program with status 0")


def close_main(d, program, shots):
    """The window manager's close button on the one window closes the main window: the
    program ends."""
    start_drill(d, program)
    d.close_window()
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
    left, top, _, _ = MAIN.layout
    return d.share(d.shot(left + 198, top + 27, 30, 37), (255, 255, 0)) > 0.02


def praise_shown(d):
    left, top, _, _ = MAIN.layout
    region = lambda x, y, w, h: d.shot(left + x, top + y, w, h)
    return (d.share(region(26, 72, 101, 19), (255, 255, 255)) > 0.05 and
            d.share(region(8, 72, 18, 19), (255, 255, 255)) == 0.0)


def typed_in(d, tree, drill, text):
    """Types while a window has the keyboard; the keyboard still there once the keys are in
    tells that they went to that window."""
    check(d.keyboard_in(tree, drill), f"the keyboard is not in {drill}: {seen(d, tree)}")
    d.type(text)
    check(d.keyboard_in(tree, drill), f"the keyboard left {drill} while typing {text!r}: "
                                      f"{seen(d, tree)}")


def cleared_in(d, tree, drill):
    """"." typed in a window empties the answer place that a judgement wrote."""
    wait_for("a judged digit in the answer place", lambda: answer_written(d), 5)
    typed_in(d, tree, drill, ".")
    wait_for(f"the answer place emptied by '.' typed in {drill}",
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
    check(not tree.shows(COMPANION), "the companion came before the drill was set up")
    main = tree.where(MAIN)
    d.click_at(main, *BUTTON_MODE)
    radio = lambda: tree.find("ボタン", role="radio button")
    wait_for("ボタン chosen", lambda: radio() and radio().get_state_set().contains(
        tree.Atspi.StateType.CHECKED), 5)
    m, s = problem(tree)

    # The companion: a right answer, then "." rubs it out.
    wait_for("the companion", lambda: tree.shows(COMPANION), 30)
    wait_keyboard(d, tree, COMPANION, 3)
    typed_in(d, tree, COMPANION, str(m - s))
    wait_for("the praise", lambda: praise_shown(d), 3)
    cleared_in(d, tree, COMPANION)
    check(tree.field("すぐできたかず") == "1", "first-try count after the companion's answer")
    if shots:
        d.save(os.path.join(shots, "input-method-companion.png"))
    wait_for("the companion gone", lambda: not tree.shows(COMPANION), 6)
    wait_keyboard(d, tree, MAIN, 5)

    # The main window and the board: wrong digits and "." in each.
    typed_in(d, tree, MAIN, "0")
    wait_feedback(tree, REPROACHES[0])
    wait_keyboard(d, tree, BOARD, 5)
    cleared_in(d, tree, BOARD)
    typed_in(d, tree, BOARD, "0")
    wait_feedback(tree, REPROACHES[1])
    check(answer(tree) == "0", f"the answer place shows {answer(tree)!r}")
    d.click_at(main, 150, 390)
    wait_keyboard(d, tree, MAIN, 5)
    cleared_in(d, tree, MAIN)
    typed_in(d, tree, MAIN, str(m - s))
    wait_feedback(tree, PRAISE)
    check(answer(tree) == str(m - s), f"the answer place shows {answer(tree)!r}")

    # The counter boxes take plain digits, which are answer digits too (wrong ones here, so
    # that no right answer writes the counts back).
    for box, name, digit in ((DONE_BOX, "やったかず", (m - s) % 9 + 1),
                             (FIRST_TRY_BOX, "すぐできたかず", (m - s + 1) % 9 + 1)):
        digit = str(digit)
        d.click_at(main, *box)
        d.key("a", ["Control_L"])
        typed_in(d, tree, MAIN, digit)
        wait_for(f"{digit} in {name}", lambda: tree.field(name) == digit, 5)
        wait_for(f"{digit} judged", lambda: answer(tree) == digit, 5)

    # Ten right answers in a row bring the rosette window, where "." and a digit are typed.
    for i in range(10):
        d.click_at(main, *PROBLEM_BUTTON)
        m, s = wait_for("a new problem", lambda: feedback(tree) is None and problem(tree), 5)
        typed_in(d, tree, MAIN, str(m - s))
        wait_feedback(tree, PRAISE)
    wait_for("the rosette window", lambda: tree.shows(ROSETTE), 5)
    wait_keyboard(d, tree, ROSETTE, 3)
    cleared_in(d, tree, ROSETTE)
    typed_in(d, tree, ROSETTE, str(m - s))
    # The judge alone writes the answer place.
    wait_for("the digit judged again", lambda: answer(tree) == str(m - s), 5)
    if shots:
        d.save(os.path.join(shots, "input-method-rosette.png"))
    wait_for("the rosette window to close itself", lambda: not tree.shows(ROSETTE), 8)

    d.click_at(main, *END_BUTTON)
    check(d.wait_ended(10) == 0, "おしまい did not end the program")
    check(method.engine() == ime.ENGINE, f"ibus's engine is {method.engine()!r} at the end")
    method.hiragana_on(entry)
    print("Mozc in hiragana input before and after (typed 'a' gave the pre-edit 'あ'); "
          "digits judged and '.' rubbing the answer out in the companion, the main window, the "
          "board and the rosette window; plain digits in the counter boxes")


# --- one session per desktop, every scenario in it -----------------------------------------

# A point of the backdrop that no window of the program covers, above the screen's bottom by
# as much on cage's 720 rows as on 1024.
BACKDROP_SPOT = (1000, 124)


def keyboard_stays_in(d, tree, drill, hold=1.0, timeout=10):
    """Waits for the keyboard to be in a window and stay there for a while: GNOME Shell and
    KWin may activate another of their own windows some time after mapping the program's
    (the program takes the keyboard back), and a key typed just then would go astray."""
    since = [None]

    def held():
        if not d.keyboard_in(tree, drill):
            since[0] = None
            return False
        since[0] = since[0] or time.monotonic()
        return time.monotonic() - since[0] >= hold
    wait_for(f"the keyboard to stay in {drill}", held, timeout, report=lambda: seen(d, tree))


def alike(shown, own):
    """The share of pixels that show as before, give or take the shading that a compositing
    window manager lays along a window's edges."""
    close = np.abs(shown.astype(int) - own.astype(int)).max(axis=-1) <= 24
    return float(close[8:-8, 8:-8].mean())


def edges_green(d):
    return d.edges_green()


def wait_green(d, timeout=5):
    """Waits for green along every edge; a failure says what lies along each edge instead."""
    wait_for("green along every edge", lambda: edges_green(d), timeout, report=d.edges_report)


def backdrop_click(d):
    """A click on the backdrop, where no window of the drill lies."""
    x, above = BACKDROP_SPOT
    d.click(x, d.height - above)


def caption_click(d, rect):
    """A click on a window's caption bar, right of its text's start: it activates the window
    and changes nothing in it."""
    x, y, w, _ = rect
    d.click(x + w // 2, y - CAPTION // 2)


def on_desktop(d, program, shots):
    """Start-up, a right answer, a backdrop click with a reward window showing, a minimized
    drill and a second launch, on the desktop that d runs. Prints one line per scenario."""
    results = {}
    failures = []

    def scenario(name, fn):
        try:
            results[name] = fn() or "ok"
        except Failure as e:
            results[name] = f"FAIL: {e} ({seen(d, tree)})"
            failures.append(f"{name}: {e}")
            if shots:
                d.save(os.path.join(shots, f"{d.session}-{name}-failed.png"))
        print(f"{d.session} {name}: {results[name]}", flush=True)

    # Where the keyboard went at start is the first scenario's to judge, so that a desktop
    # that gets it wrong still shows how the rest goes.
    d.start(program)
    tree = Tree()
    wait_for("the pattern chooser", lambda: tree.shows(CHOOSER), 20)
    check(valid(wait_for("a problem", lambda: problem(tree), 10)), "not a borrowing problem")

    def startup():
        main_with_keyboard(d, tree, timeout=10)
        if shots:
            d.save(os.path.join(shots, f"{d.session}-startup.png"))
        wait_green(d)
        check(tree.shows(BACKDROP) == (0, 0, d.width, d.height),
              f"the backdrop covers {tree.shows(BACKDROP)}")
        one_window(d, tree)
        notes = "".join(f"; {away}, taken back"
                        for away in keyboard_kept(d, MAIN, tree, watch=1.0))
        # The compositor shows what the program's window holds: the drill and the chooser,
        # whole and in front of the backdrop.
        main, chooser = tree.where(MAIN), tree.where(CHOOSER)
        for drill, rect in ((MAIN, main), (CHOOSER, chooser)):
            wait_for(f"{drill} in sight", lambda: d.shown_as_held(rect) and frame_whole(d, rect),
                     5, report=lambda: seen(d, tree))
        check(d.caption_seen(chooser) == "inactive", "the chooser's caption is not inactive")
        done, first = tree.field("やったかず"), tree.field("すぐできたかず")
        check((done, first) == ("0", "0"), f"counters {done} and {first} at start")
        # A late settling of the window manager would pose a second problem.
        p = problem(tree)
        stays("the first problem", lambda: problem(tree) == p and tree.field("やったかず") == "0",
              0.5)
        return f"main window at {main}, active, edges green, counters 0 0{notes}"

    def right_answer():
        keyboard_stays_in(d, tree, MAIN)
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
        check(d.keyboard_in(tree, MAIN), "the keyboard had left the main window")
        keyboard_stays_in(d, tree, MAIN)
        m, s = problem(tree)
        d.type(str(m - s))
        rect = wait_for("the hundredth window", lambda: tree.shows(HUNDREDTH), 5)
        wait_keyboard(d, tree, HUNDREDTH, 5)
        wait_for("the hundredth window's text", lambda: tree.find("100だいもできてりっぱだよ"), 5)

        def drawn():  # its yellow heading shows, its frame whole over the main window
            image = d.shot(*rect)
            return [image] if d.share(image, (255, 255, 0)) > 0.002 and frame_whole(
                d, rect) else None
        before = wait_for("the hundredth window drawn in front", drawn, 5,
                          report=lambda: seen(d, tree))[0]
        # The backdrop's click raises the main window, keeps the reward over it and hands the
        # keyboard to the chooser.
        backdrop_click(d)
        wait_keyboard(d, tree, CHOOSER, 5)
        if shots:
            d.save(os.path.join(shots, f"{d.session}-reward-after-click.png"))
        check(tree.shows(HUNDREDTH) == rect, "the hundredth window is gone or moved")
        # In sight: as it showed before, but for its caption, now inactive.
        same = lambda: alike(d.shot(*rect), before)
        wait_for("the hundredth window in front of the main window, as before",
                 lambda: same() > 0.9 and frame_whole(d, rect), 5,
                 report=lambda: f"it shows {same():.2f} as before; {seen(d, tree)}")
        wait_for("the captions: the chooser's active, the hundredth window's not",
                 lambda: d.caption_seen(tree.where(CHOOSER)) == "active" and
                 d.caption_seen(rect) == "inactive", 3, report=lambda: seen(d, tree))
        wait_green(d)
        check(tree.shows(MAIN), "the main window does not show")
        d.click_at(rect, 80, 372)  # もっとやりたい
        wait_for("the hundredth window gone", lambda: not tree.shows(HUNDREDTH), 5)
        wait_for("the hundredth window gone from the screen", lambda: same() < 0.5, 5)
        # The keyboard goes back to the window that had it before: the chooser.
        wait_keyboard(d, tree, CHOOSER, 5)
        keyboard_stays_in(d, tree, CHOOSER, hold=0.5, timeout=5)
        d.click_at(tree.where(MAIN), 150, 390)
        wait_keyboard(d, tree, MAIN, 5)

    def minimized():
        if d.native:
            return (f"KNOWN: {d.session} minimizes a Wayland client only as the client asks; "
                    "nothing here asks it from outside")
        if not d.window_manager:
            # What a minimize button asks goes to the window manager: here nobody takes it.
            d.minimize()
            stays("the drill, the keyboard in its main window",
                  lambda: drill_shows(d) and d.keyboard_in(tree, MAIN), 1.0)
            return ("KNOWN: no window manager, so nothing minimizes the drill; it stays as it "
                    "was, the keyboard in its main window")
        d.minimize()
        try:
            wait_for("the drill minimized", lambda: not drill_shows(d), 3)
        except Failure:
            return f"KNOWN: the window manager ({d.session}) does not minimize the drill"
        d.activate()  # the task bar's button
        wait_for("the drill back", lambda: drill_shows(d), 5, report=lambda: seen(d, tree))
        main_with_keyboard(d, tree)
        wait_for("the drill in sight", lambda: d.shown_as_held(tree.where(MAIN)), 5)
        wait_green(d)
        one_window(d, tree)

    def second_launch():
        if d.cage:
            return ("KNOWN: cage runs the one program it was started with; no second launch "
                    "can start beside it")
        if d.native:
            return wayland_second_launch()
        # The drill neither active nor showing where the desktop can minimize it: the second
        # launch must bring it back.
        caption_click(d, tree.where(CHOOSER))
        wait_keyboard(d, tree, CHOOSER, 5)
        if results.get("minimized") == "ok":
            d.minimize()
            try:
                wait_for("the drill minimized", lambda: not drill_shows(d), 3)
            except Failure:
                pass  # a window manager may minimize the drill only now and then
        launch_again(d, program)
        wait_for("the drill back", lambda: drill_shows(d), 5, report=lambda: seen(d, tree))
        main_with_keyboard(d, tree)
        one_window(d, tree)
        apps = [a for a in range(tree.Atspi.get_desktop(0).get_child_count())
                if tree.Atspi.get_desktop(0).get_child_at_index(a) is not None and
                tree.Atspi.get_desktop(0).get_child_at_index(a).get_name() == "pomurika"]
        check(len(apps) == 1, f"{len(apps)} drills in the accessibility tree")
        wait_for("the drill in sight", lambda: d.shown_as_held(tree.where(MAIN)), 5)

    def wayland_second_launch():
        def as_it_was(known):
            launch_again(d, program)
            main_with_keyboard(d, tree)
            return f"KNOWN: {known}; the second launch ended with status 0, the drill as it was"
        if d.session in KEEPS_KEYBOARD:
            return as_it_was(KEEPS_KEYBOARD[d.session])
        # Another program in front with the keyboard (a launcher's window), and its token of
        # the compositor's for the launch: the drill must come to the front with the keyboard.
        try:
            launcher = Launcher(d, program)
        except NoActivation:
            return as_it_was(f"{d.session} offers no activation tokens (xdg-activation)")
        try:
            wait_for("the keyboard in the launcher, away from the drill",
                     lambda: d.program_focused(tree) is False, 10, report=lambda: seen(d, tree))
            said = len(launcher.lines)
            launch_again(d, program, launcher.token())
            wait_for("the compositor's keyboard from the launcher to the drill",
                     lambda: launcher.left(said) and d.program_focused(tree), 10,
                     report=lambda: seen(d, tree))
        finally:
            launcher.close()
        main_with_keyboard(d, tree)
        wait_green(d)
        one_window(d, tree)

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
    wait_keyboard(d, tree, MAIN, 10)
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
    # The next problem, by itself: the board goes and gives the keyboard back to the main
    # window, which had it before.
    wait_for("the next problem", lambda: feedback(tree) is None, 5)
    wait_for("the board gone", lambda: not tree.shows(BOARD), 5)
    keyboard_stays_in(d, tree, MAIN)
    settings = sound_switch(d)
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
    d.click_at(tree.where(MAIN), *END_BUTTON)
    check(d.wait_ended(10) == 0, "おしまい did not end the program")
    without_server(d, program)


def without_server(d, program):
    """A drill that finds no sound server rings the X bell as before, which mutter (GNOME
    Shell's too) plays through the server, at once and without a word (a Wayland client has
    no bell to ring: nothing is heard); once a server comes where the drill looks for one, the
    next wrong answer is heard from the drill's stream."""
    sound = d.sound
    mutter = d.session.startswith(("mutter", "gnome")) and not d.native
    late = os.path.join(d.scratch, "late-server")
    d.env["PULSE_SERVER"] = "unix:" + late
    try:
        d.start(program)
    finally:
        del d.env["PULSE_SERVER"]
    tree = Tree()
    wait_for("a problem", lambda: problem(tree), 20)
    keyboard_stays_in(d, tree, MAIN)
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
    # The server comes: the path the drill tried leads to it now.
    wait_for("the bell over", lambda: sound.quiet_for(0.3), 5)
    os.symlink(os.path.join(d.env["XDG_RUNTIME_DIR"], "pulse", "native"), late)
    played = len(sound.streams())
    since = time.monotonic()
    d.type("0")
    at = heard(d, "a wrong answer once the server came", since, played)
    wait_feedback(tree, REPROACHES[1])
    print(f"a server that came late: heard {at:.2f} s after the key")
    check(d.alive() and not d.output().strip(), f"the program said: {d.output()}")


# --- the picture in README.md --------------------------------------------------------------

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TELLING = lambda m, s: 12 <= m <= 14 and 6 <= s <= 8  # a few yellow dango, a few taken away


def frame_box(rect):
    """(left, top, right, bottom) of a window with the frame that the program draws round it,
    on the screen."""
    x, y, w, h = rect
    left = right = bottom = BORDER
    top = BORDER + CAPTION
    return x - left, y - top, x + w + right, y + h + bottom


def praised_with_board(d, m, s, main, board):
    """A screenshot that shows the praise with the board still beside the drill, as numpy
    pixels, or None: the next problem comes by itself a second after the praise and takes
    the board away."""
    pixels = d.shot()
    mx, my, _, _ = main
    bx, by, _, _ = board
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
        d.click_at(tree.where(MAIN), *END_BUTTON)
        check(d.wait_ended(10) == 0, "おしまい did not end the program")
        wait_for("the program gone from the accessibility tree", lambda: tree.app() is None, 10)
    chooser = tree.where(CHOOSER)
    left, top, _, _ = chooser
    d.click(left + 64 + 12, top + 104 + 12)  # the star wallpaper
    main = tree.where(MAIN)
    d.click_at(main, 150, 390)  # the keyboard back in the drill
    wait_keyboard(d, tree, MAIN, 5)
    m, s = problem(tree)
    d.type("0")
    wait_feedback(tree, REPROACHES[0])
    board = board_shown(d, tree)
    wait_keyboard(d, tree, BOARD, 5)
    d.type("0")
    wait_feedback(tree, REPROACHES[1])
    wait_for(f"dango {s} taken away", lambda: dango_green(d, board, s), 0.75 * s + 10)
    d.type(str(m - s))
    pixels = wait_for("the praise beside the board",
                      lambda: praised_with_board(d, m, s, main, board),
                      3, 0.02)[0]
    check((tree.field("やったかず"), tree.field("すぐできたかず")) == ("1", "0"),
          f"counters {tree.field('やったかず')} and {tree.field('すぐできたかず')}")
    # The windows and a margin of the backdrop around them.
    boxes = [frame_box(rect) for rect in (board, main, chooser)]
    x0, y0 = max(0, min(b[0] for b in boxes) - 24), max(0, min(b[1] for b in boxes) - 24)
    x1 = min(d.width, max(b[2] for b in boxes) + 24)
    y1 = min(d.height, max(b[3] for b in boxes) + 24)
    from PIL import Image
    picture = Image.fromarray(np.ascontiguousarray(pixels[y0:y1, x0:x1]))
    out = os.path.join(shots or os.path.join(REPO, "docs"), "screenshot.png")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    picture.quantize(256, dither=Image.Dither.NONE).save(out, optimize=True)
    print(f"{out}: {x1 - x0} x {y1 - y0}, {m} - {s}, {os.path.getsize(out)} bytes")


# --- the window manager replaced ----------------------------------------------------------

def window_manager_name(d):
    """The name that the running window manager gives its _NET_SUPPORTING_WM_CHECK window."""
    from Xlib import Xatom
    check = d._safe(lambda: d.root.get_full_property(d.atom("_NET_SUPPORTING_WM_CHECK"),
                                                     Xatom.WINDOW))
    if not check or not check.value:
        return None
    w = d.x.create_resource_object("window", check.value[0])
    name = d._safe(lambda: w.get_full_property(d.atom("_NET_WM_NAME"), d.atom("UTF8_STRING")))
    return name.value.decode(errors="replace") if name else None


def wm_replaced(d_unused, program, shots):
    """IceWM replaced by openbox while the drill runs, as a parent trying another desktop
    does: the drill still covers the screen, green to every edge, its main window at its
    place; one click on the main window brings the keyboard back, and a typed digit is
    judged."""
    with Desktop(session="icewm") as d:
        try:
            tree = start_drill(d, program)
            wait_green(d, 10)
            one_window(d)
            before = window_manager_name(d)
            check(before and before.startswith("IceWM"), f"the window manager is {before!r}")
            d._spawn(["openbox", "--replace", "--sm-disable"], log="desktop.log")
            wait_for("openbox in IceWM's place", lambda: window_manager_name(d) == "Openbox",
                     30, report=lambda: f"the window manager is {window_manager_name(d)!r}")
            wait_for("the program's window over the screen, shown",
                     lambda: d.program_mapped() and not d.program_iconic() and
                     d.program_rect() == (0, 0, d.width, d.height), 10,
                     report=lambda: f"it covers {d.program_rect()}, "
                                    f"mapped {d.program_mapped()}, iconic {d.program_iconic()}")
            wait_green(d, 10)
            wait_for("the main window at its place, drawn whole",
                     lambda: tree.shows(MAIN) == MAIN.layout and frame_whole(d, MAIN.layout) and
                     d.shown_as_held(MAIN.layout), 10, report=lambda: seen(d, tree))
            one_window(d)
            # openbox need not give the keyboard to anybody: where it went is told only.
            after = seen(d, tree)
            if shots:
                d.save(os.path.join(shots, "wm-replaced.png"))
            d.click_at(MAIN.layout, 150, 390)
            wait_keyboard(d, tree, MAIN, 5)
            keyboard_stays_in(d, tree, MAIN, hold=0.5)
            m, s = problem(tree)
            d.type(str(m - s))
            wait_praise(tree, 1)
            check(tree.field("やったかず") == "1", "the typed answer was not counted")
            wait_green(d)
            one_window(d)
            print(f"with openbox in IceWM's place, before the click: {after}")
        except Failure:
            if shots:
                d.save(os.path.join(shots, "wm-replaced-failed.png"))
            print(d.output(), file=sys.stderr)
            raise


SCENARIOS = {f.__name__: f for f in [startup, startup_under_load, right_answer, high_dpi,
                                     wrong_answers, hints, ten_in_a_row, bad_count, minimized,
                                     hundredth, companion, patterns, screen_grows,
                                     no_files_no_network, no_session_bus, end, close_main,
                                     screenshot, input_method, wm_replaced]}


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
    if name.startswith("launched:"):
        in_session(name.split(":", 1)[1], launched, program, os.environ.get("POMURIKA_SHOTS"))
        print(f"end-to-end {name}: ok")
        return
    if name.startswith("scaled:"):
        in_session(name.split(":", 1)[1], scaled_output, program,
                   os.environ.get("POMURIKA_SHOTS"), scale=2)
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
    if scenario in (startup_under_load, screen_grows, wm_replaced):
        scenario(None, program, shots)
    else:
        with Desktop(sound=scenario is no_files_no_network,
                     session=os.environ.get("POMURIKA_E2E_SESSION", "openbox")) as d:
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
