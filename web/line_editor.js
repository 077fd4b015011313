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
  '\x1b[A': 'up', '\x1bOA': 'up',
  '\x1b[B': 'down', '\x1bOB': 'down',
  '\x1b[C': 'right', '\x1bOC': 'right',
  '\x1b[D': 'left', '\x1bOD': 'left',
  '\x1b[H': 'home', '\x1bOH': 'home', '\x1b[1~': 'home', '\x1b[7~': 'home',
  '\x1b[F': 'end', '\x1bOF': 'end', '\x1b[4~': 'end', '\x1b[8~': 'end',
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
// Characters that take no column of their own, but join the one before.
const JOINING = /^[\p{Mn}\p{Me}\p{Cf}]$/u;
// The characters that take two columns, as the terminal (xterm.js, Unicode 6)
// counts them: [first, last] code points.
const WIDE = [
  [0x1100, 0x115f], [0x2329, 0x232a], [0x2e80, 0x303e], [0x3040, 0xa4cf],
  [0xac00, 0xd7a3], [0xf900, 0xfaff], [0xfe10, 0xfe19], [0xfe30, 0xfe6f],
  [0xff00, 0xff60], [0xffe0, 0xffe6], [0x20000, 0x2fffd], [0x30000, 0x3fffd],
];

// The columns CHARACTER takes on the screen: 2 for a wide one, else 1.
function columnsOf(character) {
  const code = character.codePointAt(0);
  return WIDE.some(([first, last]) => code >= first && code <= last) ? 2 : 1;
}

// What the terminal is told to move its cursor by: N rows up or down, or
// N columns right.
const up = (n) => (n > 0 ? `\x1b[${n}A` : '');
const down = (n) => (n > 0 ? `\x1b[${n}B` : '');
const right = (n) => (n > 0 ? `\x1b[${n}C` : '');

// The line being typed, and where it stands on the screen. Places on the
// screen are offsets: cells from the first column of the screen line the
// line is on, counted across the rows it wraps onto, so that they hold
// whatever the width.
export class LineEditor {
  constructor(columns) {
    this.columns = columns;
    // The lines sent with Enter, oldest first, kept across runs.
    this.history = [];
    this.restart();
  }

  // Forgets the screen and the line, for a run on a clean screen.
  restart() {
    // The characters of the line (a character with the ones that join it),
    // and each one's echo and offset; offsets[i] is where character i
    // starts, and the last offset is where the line ends.
    this.characters = [];
    this.echoes = [];
    this.offsets = [0];
    // The character the cursor is before.
    this.cursor = 0;
    // The terminal's cursor, and the farthest offset written on this screen
    // line: the rows up to that one are on the screen.
    this.at = 0;
    this.extent = 0;
    // Which line of the history is shown (its length: the line being
    // typed), and the line being typed while an older one is shown.
    this.recalled = this.history.length;
    this.draft = [];
  }

  // Takes the terminal's new width. What is on the screen is reflowed by
  // the terminal, which keeps each cell's offset.
  resize(columns) {
    this.columns = columns;
  }

  // Takes OUTPUT, the program's, and returns what shows it: written where
  // the line being typed began, with that line written again after it, so
  // that what is typed ahead stays at the end, where it will be read.
  output(text) {
    const typed = this.characters.length > 0;
    let shown = '';
    if (typed) shown += this.moveTo(this.offsets[0]) + this.blank(this.end()) + this.moveTo(this.offsets[0]);
    shown += this.write(text);
    this.offsets = [this.at];
    this.echoes = [];
    if (typed) shown += this.redraw(0, this.at);
    return shown;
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
        return this.moveTo(this.end()) + this.write('^C\n');
      case ERASE:
        return this.erase(this.cursor - 1, this.cursor);
      case 'delete':
        return this.erase(this.cursor, this.cursor + 1);
      case KILL:
        return this.erase(0, this.cursor);
      case WORD_ERASE:
        return this.erase(this.wordStart(), this.cursor);
      case 'left':
        return this.moveCursor(this.cursor - 1);
      case 'right':
        return this.moveCursor(this.cursor + 1);
      case 'home':
        return this.moveCursor(0);
      case 'end':
        return this.moveCursor(this.characters.length);
      case 'up':
        return this.recall(this.recalled - 1);
      case 'down':
        return this.recall(this.recalled + 1);
      default:
        if (key.length > 1 && key.startsWith(ESCAPE)) return '';
        return this.insert(key);
    }
  }

  // Enter: the cursor to the end, a line end, and the line sent and kept in
  // the history. A new screen line starts.
  enter(result) {
    const text = this.text();
    result.sent.push(text + NEWLINE);
    if (text !== '') this.history.push([...this.characters]);
    this.recalled = this.history.length;
    this.draft = [];
    const echo = this.keep() + this.write(NEWLINE);
    this.offsets = [this.at];
    return echo;
  }

  // Leaves the line on the screen as it is and starts an empty one after it.
  keep() {
    const echo = this.moveTo(this.end());
    this.offsets = [this.end()];
    this.characters = [];
    this.echoes = [];
    this.cursor = 0;
    return echo;
  }

  // Puts CHARACTER in the line at the cursor. A character that takes no
  // column joins the one before it.
  insert(character) {
    if (JOINING.test(character) && this.cursor > 0) {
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
    if (from < 0 || to > this.characters.length || from >= to) return '';
    const oldEnd = this.end();
    this.characters.splice(from, to - from);
    this.cursor = from;
    return this.redraw(from, oldEnd);
  }

  // Where Ctrl-W's erasing stops: back from the cursor over what is not a
  // letter, digit or _, then over what is, up to the character before it.
  wordStart() {
    let start = this.cursor;
    while (start > 0 && !WORD_CHARACTER.test(this.characters[start - 1])) start--;
    while (start > 0 && WORD_CHARACTER.test(this.characters[start - 1])) start--;
    return start;
  }

  // Shows line INDEX of the history in place of the line being typed, which
  // is kept for when Down comes back to it. Nothing past either end.
  recall(index) {
    if (index < 0 || index > this.history.length || index === this.recalled) return '';
    if (this.recalled === this.history.length) this.draft = this.characters;
    this.recalled = index;
    const oldEnd = this.end();
    this.characters = [...(index === this.history.length ? this.draft : this.history[index])];
    this.cursor = this.characters.length;
    return this.redraw(0, oldEnd);
  }

  // Moves the cursor to character INDEX, if the line has it.
  moveCursor(index) {
    if (index < 0 || index > this.characters.length) return '';
    this.cursor = index;
    return this.moveTo(this.offsets[index]);
  }

  // Writes the line from character FROM to its end, blanks what is left of
  // its old echo up to OLD_END, and puts the terminal's cursor at the
  // line's cursor.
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
    this.at = this.end();
    shown += this.blank(oldEnd);
    this.extent = Math.max(this.extent, this.at);
    return shown + this.moveTo(this.offsets[this.cursor]);
  }

  // How CHARACTER echoes at OFFSET: a control character as ^ and a letter;
  // a tab as blanks to the next tab stop, or to the end of the row; a wide
  // character that would not fit in the row's last column after a blank
  // there, as the terminal would leave it.
  echoOf(character, offset) {
    const code = character.codePointAt(0);
    const column = offset % this.columns;
    if (character === TAB) {
      const width = Math.min(TAB_WIDTH - (column % TAB_WIDTH), this.columns - column);
      return { text: ' '.repeat(width), width };
    }
    if (code < 0x20) return { text: '^' + String.fromCharCode(code + CONTROL_ECHO_OFFSET), width: 2 };
    if (code >= 0x80 && code < 0xa0) return { text: REPLACEMENT, width: 1 };
    const width = columnsOf(character);
    if (width === 2 && column === this.columns - 1) return { text: ' ' + character, width: 3 };
    return { text: character, width };
  }

  // Writes blanks from the terminal's cursor up to offset TO.
  blank(to) {
    if (to <= this.at) return '';
    const blanks = ' '.repeat(to - this.at);
    this.at = to;
    this.extent = Math.max(this.extent, this.at);
    return blanks;
  }

  // Writes TEXT as the program's output is written: each line end as the
  // terminal's CR LF. Keeps track of the cursor.
  write(text) {
    for (const character of text) {
      if (character === NEWLINE) {
        this.at = 0;
        this.extent = 0;
      } else {
        this.at += columnsOf(character);
        this.extent = Math.max(this.extent, this.at);
      }
    }
    return text.replace(/\n/g, '\r\n');
  }

  // Moves the terminal's cursor to offset TARGET: back to the first column,
  // up or down to the target's row, then right to its column.
  moveTo(target) {
    if (target === this.at) return '';
    const columns = this.columns;
    if (target === this.extent && target % columns === 0) {
      // The cursor belongs past the last column of a row the line fills:
      // no row follows on the screen yet to move to, so the line's last
      // character is written again, which leaves the cursor there, as the
      // terminal leaves it after writing a row's last column.
      const last = this.echoes[this.echoes.length - 1];
      const shown = this.moveTo(target - last.width) + last.text;
      this.at = target;
      return shown;
    }
    const row = (offset) => Math.floor(offset / columns);
    // After a row's last column is written, the terminal's cursor waits
    // there, on that row, until the next character moves it to the next.
    const fromRow = this.at === this.extent && this.at % columns === 0 && this.at > 0 ? row(this.at) - 1 : row(this.at);
    this.at = target;
    return '\r' + up(fromRow - row(target)) + down(row(target) - fromRow) + right(target % columns);
  }

  // The line typed so far.
  text() {
    return this.characters.join('');
  }

  // Where the line ends on the screen.
  end() {
    return this.offsets[this.offsets.length - 1];
  }
}
