// The page's line discipline: what a Unix terminal in canonical mode does
// between the keyboard and the program (echo, whole lines, Ctrl-D, Ctrl-C),
// with the editing any text field has. It knows no DOM: keys go in, and out
// come the text to write to the terminal and the lines to give the program.

// The keys it acts on, as the terminal sends them.
const ENTER = '\r';
const NEWLINE = '\n';
const ERASE = '\x7f'; // Backspace
const KILL = '\x15'; // Ctrl-U
const WORD_ERASE = '\x17'; // Ctrl-W
const END_OF_INPUT = '\x04'; // Ctrl-D
const INTERRUPT = '\x03'; // Ctrl-C
const TAB = '\t';
const ESCAPE = '\x1b';
// The escape sequences of the editing keys, in both forms a terminal may
// send them (CSI and SS3, and the VT220 forms of Home, End and Delete).
// Any other sequence, a function key say, is dropped, as a text field does.
const KEY_SEQUENCES = {
  '\x1b[A': 'up',
  '\x1bOA': 'up',
  '\x1b[B': 'down',
  '\x1bOB': 'down',
  '\x1b[C': 'right',
  '\x1bOC': 'right',
  '\x1b[D': 'left',
  '\x1bOD': 'left',
  '\x1b[H': 'home',
  '\x1bOH': 'home',
  '\x1b[1~': 'home',
  '\x1b[7~': 'home',
  '\x1b[F': 'end',
  '\x1bOF': 'end',
  '\x1b[4~': 'end',
  '\x1b[8~': 'end',
  '\x1b[3~': 'delete',
};
// An escape sequence: CSI, its parameters and intermediates, and its final
// character; or SS3 and one character.
// eslint-disable-next-line no-control-regex -- ESC is what starts a sequence
const SEQUENCE = /^\x1b(?:\[[\x30-\x3f]*[\x20-\x2f]*[\x40-\x7e]|O[\x40-\x7e])/;
const TAB_WIDTH = 8;
// A control character echoes as ^ and the character this much above it:
// Ctrl-A as ^A, Escape as ^[.
const CONTROL_ECHO_OFFSET = 64;
// C1 control characters, which the terminal would take as commands, echo as
// the replacement character.
const REPLACEMENT = '\ufffd';
// Ctrl-W erases back to the last character that is not one of these, as
// Linux's terminal does.
const WORD_CHARACTER = /^[\p{L}\p{N}_]/u;
// A character that takes no column of its own, but joins the one before,
// as the terminal counts them: xterm.js's table for Unicode 6
// (src/common/input/UnicodeV6.ts; its licence is the page's, beside its
// own), [first, last] code points. One with nothing before it in the line
// to join is shown on a dotted circle, as type books show a lone mark.
const JOINING = [
  [0x300, 0x36f],
  [0x483, 0x486],
  [0x488, 0x489],
  [0x591, 0x5bd],
  [0x5bf, 0x5bf],
  [0x5c1, 0x5c2],
  [0x5c4, 0x5c5],
  [0x5c7, 0x5c7],
  [0x600, 0x603],
  [0x610, 0x615],
  [0x64b, 0x65e],
  [0x670, 0x670],
  [0x6d6, 0x6e4],
  [0x6e7, 0x6e8],
  [0x6ea, 0x6ed],
  [0x70f, 0x70f],
  [0x711, 0x711],
  [0x730, 0x74a],
  [0x7a6, 0x7b0],
  [0x7eb, 0x7f3],
  [0x901, 0x902],
  [0x93c, 0x93c],
  [0x941, 0x948],
  [0x94d, 0x94d],
  [0x951, 0x954],
  [0x962, 0x963],
  [0x981, 0x981],
  [0x9bc, 0x9bc],
  [0x9c1, 0x9c4],
  [0x9cd, 0x9cd],
  [0x9e2, 0x9e3],
  [0xa01, 0xa02],
  [0xa3c, 0xa3c],
  [0xa41, 0xa42],
  [0xa47, 0xa48],
  [0xa4b, 0xa4d],
  [0xa70, 0xa71],
  [0xa81, 0xa82],
  [0xabc, 0xabc],
  [0xac1, 0xac5],
  [0xac7, 0xac8],
  [0xacd, 0xacd],
  [0xae2, 0xae3],
  [0xb01, 0xb01],
  [0xb3c, 0xb3c],
  [0xb3f, 0xb3f],
  [0xb41, 0xb43],
  [0xb4d, 0xb4d],
  [0xb56, 0xb56],
  [0xb82, 0xb82],
  [0xbc0, 0xbc0],
  [0xbcd, 0xbcd],
  [0xc3e, 0xc40],
  [0xc46, 0xc48],
  [0xc4a, 0xc4d],
  [0xc55, 0xc56],
  [0xcbc, 0xcbc],
  [0xcbf, 0xcbf],
  [0xcc6, 0xcc6],
  [0xccc, 0xccd],
  [0xce2, 0xce3],
  [0xd41, 0xd43],
  [0xd4d, 0xd4d],
  [0xdca, 0xdca],
  [0xdd2, 0xdd4],
  [0xdd6, 0xdd6],
  [0xe31, 0xe31],
  [0xe34, 0xe3a],
  [0xe47, 0xe4e],
  [0xeb1, 0xeb1],
  [0xeb4, 0xeb9],
  [0xebb, 0xebc],
  [0xec8, 0xecd],
  [0xf18, 0xf19],
  [0xf35, 0xf35],
  [0xf37, 0xf37],
  [0xf39, 0xf39],
  [0xf71, 0xf7e],
  [0xf80, 0xf84],
  [0xf86, 0xf87],
  [0xf90, 0xf97],
  [0xf99, 0xfbc],
  [0xfc6, 0xfc6],
  [0x102d, 0x1030],
  [0x1032, 0x1032],
  [0x1036, 0x1037],
  [0x1039, 0x1039],
  [0x1058, 0x1059],
  [0x1160, 0x11ff],
  [0x135f, 0x135f],
  [0x1712, 0x1714],
  [0x1732, 0x1734],
  [0x1752, 0x1753],
  [0x1772, 0x1773],
  [0x17b4, 0x17b5],
  [0x17b7, 0x17bd],
  [0x17c6, 0x17c6],
  [0x17c9, 0x17d3],
  [0x17dd, 0x17dd],
  [0x180b, 0x180d],
  [0x18a9, 0x18a9],
  [0x1920, 0x1922],
  [0x1927, 0x1928],
  [0x1932, 0x1932],
  [0x1939, 0x193b],
  [0x1a17, 0x1a18],
  [0x1b00, 0x1b03],
  [0x1b34, 0x1b34],
  [0x1b36, 0x1b3a],
  [0x1b3c, 0x1b3c],
  [0x1b42, 0x1b42],
  [0x1b6b, 0x1b73],
  [0x1dc0, 0x1dca],
  [0x1dfe, 0x1dff],
  [0x200b, 0x200f],
  [0x202a, 0x202e],
  [0x2060, 0x2063],
  [0x206a, 0x206f],
  [0x20d0, 0x20ef],
  [0x302a, 0x302f],
  [0x3099, 0x309a],
  [0xa806, 0xa806],
  [0xa80b, 0xa80b],
  [0xa825, 0xa826],
  [0xfb1e, 0xfb1e],
  [0xfe00, 0xfe0f],
  [0xfe20, 0xfe23],
  [0xfeff, 0xfeff],
  [0xfff9, 0xfffb],
  [0x10a01, 0x10a03],
  [0x10a05, 0x10a06],
  [0x10a0c, 0x10a0f],
  [0x10a38, 0x10a3a],
  [0x10a3f, 0x10a3f],
  [0x1d167, 0x1d169],
  [0x1d173, 0x1d182],
  [0x1d185, 0x1d18b],
  [0x1d1aa, 0x1d1ad],
  [0x1d242, 0x1d244],
  [0xe0001, 0xe0001],
  [0xe0020, 0xe007f],
  [0xe0100, 0xe01ef],
];
const DOTTED_CIRCLE = '\u25cc';
// The characters that take two columns, as the terminal counts them.
const WIDE = [
  [0x1100, 0x115f],
  [0x2329, 0x232a],
  [0x2e80, 0x303e],
  [0x3040, 0xa4cf],
  [0xac00, 0xd7a3],
  [0xf900, 0xfaff],
  [0xfe10, 0xfe19],
  [0xfe30, 0xfe6f],
  [0xff00, 0xff60],
  [0xffe0, 0xffe6],
  [0x20000, 0x2fffd],
  [0x30000, 0x3fffd],
];
// Erases from the cursor to the end of the screen.
const ERASE_BELOW = '\x1b[J';

// The columns CHARACTER, a printable one, takes on the screen: 0 for one
// that joins the one before, 2 for a wide one, else 1.
export function columnsOf(character) {
  const code = character.codePointAt(0);
  const within = ([first, last]) => code >= first && code <= last;
  if (JOINING.some(within)) return 0;
  return WIDE.some(within) ? 2 : 1;
}

// What the terminal is told to move its cursor by: N rows up or down, or
// N columns right.
const up = (n) => (n > 0 ? `\x1b[${n}A` : '');
const down = (n) => (n > 0 ? `\x1b[${n}B` : '');
const right = (n) => (n > 0 ? `\x1b[${n}C` : '');

// The screen line the cursor is on, and where it stands. It holds what was
// written on it before the line being typed (the program's output, a line
// sent with Ctrl-D), then that line, which alone is edited. Places on the
// screen are offsets: cells from the screen line's first column, counted
// across the rows it wraps onto, so that they hold whatever the width.
export class LineEditor {
  constructor(columns) {
    this.columns = columns;
    // The lines sent with Enter, oldest first, kept across runs, and the
    // line that was being typed when Up first recalled one of them.
    this.history = [];
    this.draft = [];
    this.restart();
  }

  // The lines of the history, oldest first, as text.
  historyLines() {
    return this.history.map((line) => line.join(''));
  }

  // Takes LINES, text, as the history, each in characters as typing it
  // would make them, and Up then starts from the newest.
  setHistory(lines) {
    this.history = lines.map((line) =>
      [...line].reduce((characters, character) => {
        if (columnsOf(character) === 0 && characters.length > 0)
          characters[characters.length - 1] += character;
        else characters.push(character);
        return characters;
      }, []),
    );
    this.forgetRecall();
  }

  // Forgets the screen and the line, for a run on a clean screen.
  restart() {
    this.newScreenLine();
    // The widest screen line written since, in columns.
    this.widest = 0;
    this.forgetRecall();
  }

  // Starts a screen line, the terminal's cursor at its first column.
  newScreenLine() {
    // The characters of the screen line (a character with the ones that
    // join it), and each one's echo and offset; offsets[i] is where
    // character i starts, and the last offset is where the screen line
    // ends. The line being typed starts at character `start`.
    this.characters = [];
    this.echoes = [];
    this.offsets = [0];
    this.start = 0;
    // The character the cursor is before.
    this.cursor = 0;
    // The terminal's cursor, and whether it waits past the last column of
    // the row before: after a row's last column is written, the terminal
    // keeps its cursor there until the next character moves it on.
    this.at = 0;
    this.waiting = false;
    // The farthest offset written on this screen line: the rows up to that
    // one are on the screen.
    this.extent = 0;
  }

  // Makes the line being typed the one shown: Up then keeps it aside, and
  // starts from the newest line.
  forgetRecall() {
    this.recalled = this.history.length;
  }

  // Takes the terminal's new width, and returns what redraws the screen
  // line at it. The terminal (with reflowCursorLine off) leaves the rows of
  // the cursor's line as they were, cut at the new width, and its cursor on
  // the row it was on: the screen line is erased from its first row and
  // written again whole.
  resize(columns) {
    const shown = '\r' + up(this.row());
    this.columns = columns;
    this.at = 0;
    this.waiting = false;
    this.extent = 0;
    return shown + ERASE_BELOW + this.redraw(0, 0);
  }

  // Takes OUTPUT, the program's, and returns what shows it: written where
  // the line being typed began, with that line written again after it, so
  // that what is typed ahead stays at the end, where it will be read.
  output(text) {
    const typed = this.characters.splice(this.start);
    const cursor = this.cursor - this.start;
    const oldEnd = this.end();
    this.cursor = this.start;
    let shown = this.redraw(this.start, oldEnd);
    for (const [index, segment] of text.split(NEWLINE).entries()) {
      if (index > 0) {
        shown += this.moveTo(this.end()) + '\r\n';
        this.newScreenLine();
      }
      const from = this.characters.length;
      this.characters.push(...segment);
      this.start = this.cursor = this.characters.length;
      shown += this.redraw(from, this.end());
    }
    this.characters.push(...typed);
    this.cursor = this.start + cursor;
    return shown + this.redraw(this.start, this.end());
  }

  // Takes DATA, keys typed or text pasted, as the terminal sends it. Returns
  // the text that echoes it, the lines it sends ('' is the end of input),
  // and whether Ctrl-C came; what comes after a Ctrl-C is dropped.
  keys(data) {
    const result = { echo: '', sent: [], interrupted: false };
    let rest = data;
    while (rest.length > 0 && !result.interrupted) {
      let key = String.fromCodePoint(rest.codePointAt(0));
      const sequence = rest.match(SEQUENCE);
      if (sequence) key = sequence[0];
      rest = rest.slice(key.length);
      result.echo += this.key(key, result);
    }
    return result;
  }

  // Does what KEY asks, adding to RESULT what it sends; returns its echo.
  key(key, result) {
    const start = this.start;
    const end = this.characters.length;
    switch (KEY_SEQUENCES[key] ?? key) {
      case ENTER:
      case NEWLINE:
        return this.enter(result);
      case END_OF_INPUT:
        // Sends the line as it stands, without a line end; on an empty
        // line that is nothing, which the program reads as the end of its
        // input. The line sent stays on the screen, before what comes next.
        result.sent.push(this.text());
        return this.keep();
      case INTERRUPT:
        result.interrupted = true;
        return this.keep() + this.output('^C\n');
      case ERASE:
        return this.erase(this.cursor - 1, this.cursor);
      case 'delete':
        return this.erase(this.cursor, this.cursor + 1);
      case KILL:
        return this.erase(start, this.cursor);
      case WORD_ERASE:
        return this.erase(this.wordStart(), this.cursor);
      case 'left':
        return this.moveCursor(this.cursor - 1);
      case 'right':
        return this.moveCursor(this.cursor + 1);
      case 'home':
        return this.moveCursor(start);
      case 'end':
        return this.moveCursor(end);
      case 'up':
        return this.recall(this.recalled - 1);
      case 'down':
        return this.recall(this.recalled + 1);
      default:
        if (key.length > 1 && key.startsWith(ESCAPE)) return '';
        return this.insert(key);
    }
  }

  // Enter: the line sent and kept in the history, and a new screen line
  // after it.
  enter(result) {
    const line = this.typed();
    result.sent.push(this.text() + NEWLINE);
    if (line.length > 0) this.history.push(line);
    return this.keep() + this.output(NEWLINE);
  }

  // Leaves the line on the screen as it is, the cursor after it, where an
  // empty line starts; Up then starts again from the newest line.
  keep() {
    this.start = this.cursor = this.characters.length;
    this.forgetRecall();
    return this.moveTo(this.end());
  }

  // Puts CHARACTER in the line at the cursor. A character that takes no
  // column joins the one before it, if the line has one.
  insert(character) {
    if (columnsOf(character) === 0 && this.cursor > this.start) {
      this.characters[this.cursor - 1] += character;
      return this.redraw(this.cursor - 1, this.end());
    }
    const oldEnd = this.end();
    this.characters.splice(this.cursor, 0, character);
    this.cursor += 1;
    return this.redraw(this.cursor - 1, oldEnd);
  }

  // Takes the characters from FROM up to TO out of the line, the cursor
  // going to FROM; nothing if there are none.
  erase(from, to) {
    if (from < this.start || to > this.characters.length || from >= to) return '';
    const oldEnd = this.end();
    this.characters.splice(from, to - from);
    this.cursor = from;
    return this.redraw(from, oldEnd);
  }

  // Where Ctrl-W's erasing stops: back from the cursor over what is not a
  // letter, digit or _, then over what is, up to the character before it.
  wordStart() {
    let start = this.cursor;
    while (start > this.start && !WORD_CHARACTER.test(this.characters[start - 1])) start--;
    while (start > this.start && WORD_CHARACTER.test(this.characters[start - 1])) start--;
    return start;
  }

  // Shows line INDEX of the history in place of the line being typed, which
  // is kept for when Down comes back to it. Nothing past either end.
  recall(index) {
    if (index < 0 || index > this.history.length || index === this.recalled) return '';
    if (this.recalled === this.history.length) this.draft = this.typed();
    this.recalled = index;
    const oldEnd = this.end();
    this.characters.splice(
      this.start,
      Infinity,
      ...(index === this.history.length ? this.draft : this.history[index]),
    );
    this.cursor = this.characters.length;
    return this.redraw(this.start, oldEnd);
  }

  // Moves the cursor to character INDEX, if the line has it.
  moveCursor(index) {
    if (index < this.start || index > this.characters.length) return '';
    this.cursor = index;
    return this.moveTo(this.offsets[index]);
  }

  // Writes the screen line from character FROM to its end, blanks what is
  // left of its old echo up to OLD_END, and puts the terminal's cursor at
  // the line's cursor.
  redraw(from, oldEnd) {
    this.offsets.length = from + 1;
    this.echoes.length = from;
    let shown = this.moveTo(this.offsets[from]);
    for (const character of this.characters.slice(from)) {
      const echo = this.echoOf(character, this.end());
      this.echoes.push(echo);
      this.offsets.push(this.end() + echo.width);
      shown += echo.text;
    }
    if (this.characters.length > from) this.wrote(this.end());
    return shown + this.blank(oldEnd) + this.moveTo(this.offsets[this.cursor]);
  }

  // How CHARACTER echoes at OFFSET: a control character as ^ and a letter;
  // a tab as blanks to the next tab stop, or to the end of the row; a wide
  // character that would not fit in the row's last column after a blank
  // there, as the terminal would leave it.
  echoOf(character, offset) {
    const code = character.codePointAt(0);
    const column = offset % this.columns;
    if (code === TAB.codePointAt(0)) {
      const width = Math.min(TAB_WIDTH - (column % TAB_WIDTH), this.columns - column);
      return { text: ' '.repeat(width), width };
    }
    if (code < 0x20)
      return { text: '^' + String.fromCharCode(code + CONTROL_ECHO_OFFSET), width: 2 };
    if (code >= 0x80 && code < 0xa0) return { text: REPLACEMENT, width: 1 };
    const width = columnsOf(character);
    // A mark with no character before it in the line would join the one
    // before on the screen, the prompt's say.
    if (width === 0) return { text: DOTTED_CIRCLE + character, width: 1 };
    if (width === 2 && column === this.columns - 1) return { text: ' ' + character, width: 3 };
    return { text: character, width };
  }

  // Writes blanks from the terminal's cursor up to offset TO.
  blank(to) {
    if (to <= this.at) return '';
    const blanks = ' '.repeat(to - this.at);
    this.wrote(to);
    return blanks;
  }

  // Notes that the terminal has written up to offset TO, which leaves its
  // cursor waiting at a row's end if TO is one.
  wrote(to) {
    this.at = to;
    this.waiting = to % this.columns === 0;
    this.extent = Math.max(this.extent, to);
    this.widest = Math.max(this.widest, to);
  }

  // The row of the screen line the terminal's cursor is on, from 0.
  row() {
    return Math.floor(this.at / this.columns) - (this.waiting ? 1 : 0);
  }

  // Moves the terminal's cursor to offset TARGET: back to the first column,
  // up or down to the target's row, then right to its column.
  moveTo(target) {
    if (target === this.at) return '';
    const columns = this.columns;
    if (target > 0 && target % columns === 0 && target >= this.extent) {
      // The cursor belongs past the last column of a row the line fills:
      // no row follows on the screen yet to move to, so the character
      // before is written again, which leaves the cursor there, as the
      // terminal leaves it after writing a row's last column.
      const before = this.offsets.indexOf(target) - 1;
      const shown = this.moveTo(this.offsets[before]) + this.echoes[before].text;
      this.wrote(target);
      return shown;
    }
    const fromRow = this.row();
    const toRow = Math.floor(target / columns);
    this.at = target;
    this.waiting = false;
    return '\r' + up(fromRow - toRow) + down(toRow - fromRow) + right(target % columns);
  }

  // The characters of the line being typed.
  typed() {
    return this.characters.slice(this.start);
  }

  // The line typed so far.
  text() {
    return this.typed().join('');
  }

  // Where the screen line ends.
  end() {
    return this.offsets[this.offsets.length - 1];
  }
}
