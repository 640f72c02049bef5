#!/usr/bin/python3
"""Records the golden replays by playing the real game in a real X server.

    /usr/bin/python3 tests/replays/record_goldens.py build/src/quorel [NAME...]

Starts Xvfb, then for each golden game (all, or the NAMEs given) starts
`quorel --record` in a fresh folder and plays it as a player would, through
xdotool: it reads the board and the target picture off the window (ImageMagick's
import, then PIL), finds where the pattern lies and clicks there (or steers
the square with the arrow keys and hits it with Space), pauses, lets the
clock run out, types a name. The replay the game kept is copied to
tests/replays/NAME.qrp; then `quorel --verify` prints what the replay shows,
to be copied into tests/replays/goldens.txt (see the README).

Needs Debian's xvfb, xdotool, imagemagick and python3-pil.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image

WIDTH, HEIGHT = 514, 528
HERE = os.path.dirname(os.path.abspath(__file__))


class Game:
    """One running game: its window, what it shows, and the player's hands."""

    def __init__(self, quorel, folder, display):
        self.env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER='dummy')
        self.folder = folder
        self.records = os.path.join(folder, 'records')
        os.makedirs(self.records)
        self.process = subprocess.Popen([quorel, '--scale', '1', '--record', self.records], cwd=folder,
                                        env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        found = self.run('xdotool', 'search', '--sync', '--name', '^Quorel$', capture=True, timeout=20)
        self.window = found.split()[0]
        time.sleep(1.5)

    def run(self, *command, capture=False, timeout=10):
        done = subprocess.run(command, env=self.env, capture_output=True, timeout=timeout, check=True)
        return done.stdout.decode() if capture else done.stdout

    def look(self):
        raw = self.run('import', '-window', self.window, '-depth', '8', 'rgb:-')
        return Image.frombytes('RGB', (WIDTH, HEIGHT), raw[:WIDTH * HEIGHT * 3])

    def move(self, x, y):
        self.run('xdotool', 'mousemove', '--window', self.window, str(x), str(y))

    def away(self):
        self.run('xdotool', 'mousemove', '0', '0')

    def click(self, x, y):
        self.run('xdotool', 'mousemove', '--window', self.window, str(x), str(y), 'click', '1')

    def keys(self, *names, delay=60):
        self.run('xdotool', 'key', '--window', self.window, '--delay', str(delay), *names)

    def text(self, letters):
        self.run('xdotool', 'type', '--window', self.window, '--delay', '80', letters)

    def close(self):
        self.keys('Escape')
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise

    def replays(self):
        return sorted(os.listdir(self.records), key=lambda name: int(name[5:-4]))


# --- reading the board ---------------------------------------------------------

def brightness(image, x0, y0, size):
    """Mean brightness of a cell's inside (its edges blur into the next)."""
    inset = max(1, size // 4)
    box = image.crop((x0 + inset, y0 + inset, x0 + size - inset, y0 + size - inset)).convert('L')
    pixels = list(box.getdata())
    return sum(pixels) / len(pixels)


def board_origin(grid):
    return 249 - 8 * grid, 208 - 8 * grid


def read_board(image, grid):
    ox, oy = board_origin(grid)
    return [[brightness(image, ox + 16 * p, oy + 16 * q, 16) > 85 for p in range(grid + 1)] for q in range(grid + 1)]


def grid_from_stones(image):
    """The board's size from where stones lie: the board is centred on
    (257, 216) and its cells lie on one of two 16-pixel lattices, which
    tells the size's parity; the stones farthest out tell the rest."""
    best = None
    for parity in (0, 1):
        ox = 249 - 8 * (24 + parity)
        oy = 208 - 8 * (24 + parity)
        cells = [(p, q) for q in range(25 + parity) for p in range(25 + parity)
                 if brightness(image, ox + 16 * p, oy + 16 * q, 16) > 85]
        if not cells:
            continue
        reach = max(max(abs(2 * p - (24 + parity)), abs(2 * q - (24 + parity))) for p, q in cells)
        grid = max(6, reach if (reach - parity) % 2 == 0 else reach + 1)
        grid = grid if grid % 2 == parity else grid + 1
        contrast = sum(1 for p, q in cells) / ((25 + parity) ** 2)
        if best is None or contrast > best[1]:
            best = (min(grid, 25), contrast)
    return best[0] if best else 6


def read_target(images, size):
    """The 48 x 48 target picture as size x size stones and gaps, and how
    cleanly it reads so (a wrong size samples across cell edges). Its
    brightness pulses: each cell's brightest of a few looks counts."""
    cell = 48 / size
    values = [[max(brightness(image, int(458 + cell * p), int(472 + cell * q), max(4, int(cell))) for image in images)
               for p in range(size)] for q in range(size)]
    flat = [v for row in values for v in row]
    stones = [[v > 70 for v in row] for row in values]
    uniform = all(flat_v > 70 for flat_v in flat) or all(flat_v <= 70 for flat_v in flat)
    clean = min(abs(v - 70) for v in flat) / 70 - (1 if uniform else 0)
    return stones, clean


def places(board, target):
    size = len(target)
    corner = len(board) - size
    found = []
    for q in range(corner + 1):
        for p in range(corner + 1):
            if all(board[q + dy][p + dx] == target[dy][dx] for dy in range(size) for dx in range(size)):
                found.append((p, q))
    return found


def cell_centre(grid, size, place):
    """Where to point so that the square covers the place: its centre cell
    (the upper-left one of the four for even sizes)."""
    ox, oy = board_origin(grid)
    centre = (size - 1) // 2
    return ox + 16 * (place[0] + centre) + 8, oy + 16 * (place[1] + centre) + 8


# --- playing ---------------------------------------------------------------------

class Player:
    def __init__(self, game, wired):
        self.game = game
        self.wired = wired
        self.chapter = 1

    def grid(self, image):
        """The plain modes' boards grow by one every second chapter; the
        Wired modes' are read off the window (and so are the plain ones', to
        be sure of the chapter)."""
        seen = grid_from_stones(image)
        expected = min(6 + self.chapter // 2, 25)
        if not self.wired and seen != expected and seen in (expected - 1, expected + 1):
            self.chapter += seen - expected
        return seen

    def settled_look(self):
        """Waits until the board and the target stand still (the caption has
        gone, the stones have faded in, the target has slid into place)."""
        self.game.away()
        before = None
        for _ in range(80):
            image = self.game.look()
            grid = self.grid(image)
            seen = (grid, read_board(image, grid), read_target([image], 3)[0])
            if seen == before and any(any(row) for row in seen[1]):
                return image, grid
            before = seen
            time.sleep(0.15)
        raise RuntimeError('the board never settled')

    def candidates(self, image, grid):
        board = read_board(image, grid)
        sizes = range(2, 7) if self.wired else [3]
        looks = [image] + [self.game.look() for _ in range(3)]
        readings = sorted((read_target(looks, size) + (size,) for size in sizes), key=lambda r: -r[1])
        for target, _, size in readings:
            for place in places(board, target):
                yield size, place

    def solved(self, grid, size, place, stones):
        """After a hit the square that was found stays lit (tinted) while the
        score counts up; a square without stones shows nothing, but the
        whole board fades away soon after."""
        self.game.away()
        time.sleep(0.15)  # the square under the pointer is tinted too, until the pointer has gone
        ox, oy = board_origin(grid)
        for _ in range(8):
            image = self.game.look()
            tinted = 0
            for dy in range(size):
                for dx in range(size):
                    r, g, b = image.getpixel((ox + 16 * (place[0] + dx) + 8, oy + 16 * (place[1] + dy) + 8))
                    tinted += b > r + 25
            if tinted:
                return True
            if stones == 0 and not any(any(row) for row in read_board(image, grid)):
                return True
            time.sleep(0.1)
        return False

    def solve_chapter(self, by_keys=False, miss_first=False):
        image, grid = self.settled_look()
        board = read_board(image, grid)
        tried = 0
        if miss_first:
            # The top-left place, wherever the pattern is: most likely a miss.
            size = 3 if not self.wired else 2
            self.game.click(*cell_centre(grid, size, (0, 0)))
            if self.solved(grid, size, (0, 0), self.stones_in(board, size, (0, 0))):
                self.chapter += 1
                return
            image, grid = self.settled_look()
        # Each place twice: under a loaded Xvfb a click now and then goes astray.
        for size, place in (c for c in self.candidates(image, grid) for _ in range(2)):
            tried += 1
            if by_keys:
                self.steer(place)
            else:
                self.game.click(*cell_centre(grid, size, place))
            if self.solved(grid, size, place, self.stones_in(board, size, place)):
                self.chapter += 1
                return
            if tried > 16:
                break
        image.save(os.path.join(tempfile.gettempdir(), 'quorel-golden-unsolved.png'))
        raise RuntimeError(f'chapter {self.chapter} could not be solved (grid {grid}, tried {tried})')

    @staticmethod
    def stones_in(board, size, place):
        return sum(board[place[1] + dy][place[0] + dx] for dy in range(size) for dx in range(size))

    def steer(self, place):
        """The first arrow puts the square on the top-left place; each
        further one moves it a cell; Space hits."""
        moves = ['Right'] + ['Right'] * place[0] + ['Down'] * place[1]
        self.game.keys(*moves, delay=40)
        time.sleep(0.1)
        self.game.keys('space')

    def wait_for_next_chapter(self):
        for _ in range(200):
            image = self.game.look()
            if not any(any(row) for row in read_board(image, self.grid(image))):
                return
            time.sleep(0.1)

    def wander(self):
        for x, y in ((120, 100), (300, 180), (400, 380), (60, 420)):
            self.game.move(x, y)
            time.sleep(0.12)


def title_shows(image):
    """The logo, bright at the top."""
    band = image.crop((80, 45, 435, 130)).convert('L')
    return sum(1 for value in band.getdata() if value > 180) > 2000


def settings_show(image):
    """The settings' row labels, white at the left."""
    band = image.crop((46, 150, 225, 385)).convert('L')
    return sum(1 for value in band.getdata() if value > 200) > 2500


def congratulated(image):
    """The name entry's "CONGRATULATION", white on the screen's middle."""
    band = image.crop((100, 157, 414, 187)).convert('L')
    return sum(1 for value in band.getdata() if value > 220) > 150


def wait_until(game, test, seconds):
    for _ in range(int(seconds / 0.2)):
        if test(game.look()):
            return True
        time.sleep(0.2)
    return False


def say(*words):
    if os.environ.get('QUOREL_GOLDEN_DEBUG'):
        print(time.strftime('%H:%M:%S'), *words, flush=True)


def start(game, mode_steps, options=()):
    """From the title: the game mode stepped on in the settings (G), the
    options toggled by their keys, then "start". Each click is made once
    its screen is there, and made again should the game not have taken it
    (under a loaded Xvfb one now and then goes astray)."""
    wait_until(game, title_shows, 15)
    if mode_steps:
        click_until(game, (257, 238), settings_show)  # "set"
        game.keys(*(['g'] * mode_steps))
        click_until(game, (30, 512), lambda image: not settings_show(image))  # "menu"
        wait_until(game, title_shows, 15)
    if options:
        game.keys(*options)
        time.sleep(0.5)
    click_until(game, (257, 185), lambda image: not title_shows(image))  # "start"


def click_until(game, where, test):
    for _ in range(5):
        game.click(*where)
        if wait_until(game, test, 4):
            return
    raise RuntimeError(f'a click at {where} was never taken')


def finish(game, name):
    """Backspace runs the clock out; "menu"; the name entry (when the score
    makes the table) stores the name, or none; the title comes back."""
    game.keys('BackSpace')
    time.sleep(2.5)
    game.keys('Return')
    if wait_until(game, congratulated, 6):
        time.sleep(0.5)
        game.keys(*(['BackSpace'] * 12), delay=30)
        if name:
            game.text(name)
        game.keys('Return')
        wait_until(game, lambda image: not congratulated(image), 6)
    time.sleep(2)


def plain_60(game):
    """60 Seconds with the background on: the mouse, a miss, five chapters."""
    start(game, 0, options=())
    player = Player(game, wired=False)
    for chapter in range(5):
        if chapter == 1:
            player.wander()
        player.solve_chapter(miss_first=chapter == 2)
        player.wait_for_next_chapter()
    finish(game, 'Plain')


def wired_90(game):
    """90 Wired, background and chapter caption off: keys and mouse."""
    start(game, 4, options=('b', 'i'))
    player = Player(game, wired=True)
    for chapter in range(5):
        player.solve_chapter(by_keys=chapter % 2 == 1)
        player.wait_for_next_chapter()
    finish(game, 'Wired')


def long_120(game):
    """120 Seconds to the largest board (26 x 26, chapter 38), quick solves
    keeping the clock going; background and caption off."""
    start(game, 2, options=('b', 'i'))
    player = Player(game, wired=False)
    while player.chapter < 40:
        player.solve_chapter()
        player.wait_for_next_chapter()
    finish(game, 'Long')


def pause_60_wired(game):
    """60 Wired with a pause, the music, sound and grid switched by their
    keys, one chapter solved, then the clock run out; "menu" with a score
    that the table takes... or not: the name entry is left empty."""
    start(game, 3, options=('b',))
    player = Player(game, wired=True)
    player.solve_chapter()
    player.wait_for_next_chapter()
    time.sleep(1)
    game.keys('p')
    time.sleep(2.5)
    game.keys('x')
    time.sleep(1)
    game.keys('m', 's', 'r')
    player.wander()
    game.keys('r')
    finish(game, '')


GOLDENS = {'plain-60-seconds': plain_60, 'wired-90': wired_90, 'long-120-seconds': long_120,
           'pause-60-wired': pause_60_wired}


def main():
    quorel = os.path.abspath(sys.argv[1])
    names = sys.argv[2:] or list(GOLDENS)
    work = tempfile.mkdtemp(prefix='quorel-goldens-')
    readable, writable = os.pipe()
    xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(writable), '-screen', '0', '1024x768x24', '-nolisten', 'tcp'],
                            pass_fds=(writable,), stderr=subprocess.DEVNULL)
    os.close(writable)
    try:
        display = ':' + os.read(readable, 64).decode().split()[0]
        for name in names:
            game = Game(quorel, os.path.join(work, name), display)
            GOLDENS[name](game)
            game.close()
            recorded = game.replays()
            if not recorded:
                raise RuntimeError(f'{name}: the game kept no replay')
            target = os.path.join(HERE, name + '.qrp')
            shutil.copy(os.path.join(game.records, recorded[0]), target)
            print(subprocess.run([quorel, '--verify', target], capture_output=True, text=True).stdout, end='')
    finally:
        xvfb.terminate()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
