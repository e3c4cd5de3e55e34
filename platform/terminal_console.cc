#include "platform/terminal_console.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <ctime>
#include <stdexcept>
#include <string>

#include "platform/cp437.h"
#include "platform/shutdown.h"

// Last: the curses header defines macros with common names.
#include <curses.h>

namespace compras {

namespace {

// A lone Esc is taken as the Esc key when nothing follows it this soon.
constexpr int kEscDelayMs = 25;
constexpr wchar_t kTooSmall[] = L"Agrande la ventana a 80 x 25 o más";

// PC colour numbers 0-7 (black, blue, green, cyan, red, magenta, brown, light
// grey) as the terminal's ANSI numbers.
constexpr short kAnsi[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Bracketed paste: the terminal sends what the user pastes between these
// two sequences, decoded by curses as two codes of our own. A paste keeps
// at most kPasteKept characters; the rest is read and dropped.
constexpr char kBracketedPasteOn[] = "\x1b[?2004h";
constexpr char kBracketedPasteOff[] = "\x1b[?2004l";
constexpr int kPasteBeginCode = KEY_MAX + 1;
constexpr int kPasteEndCode = KEY_MAX + 2;
constexpr std::size_t kPasteKept = 64 * 1024;

// PC scan codes of keys that have no named constant.
constexpr int kScanShiftTab = 15;
constexpr int kScanF11 = 133;
constexpr int kScanF12 = 134;
constexpr int kScanShiftF1 = 84;

// What putting the terminal back needs, reachable from a signal handler
// (plain data, no locks).
struct Restorer {
  std::atomic<bool> active{false};
  int out_fd = -1;
  int in_fd = -1;
  bool have_out_modes = false;
  bool have_in_modes = false;
  termios out_modes{};
  termios in_modes{};
  // Sent by the signal path in place of endwin: cursor shape back, colours
  // off, cursor shown, keypad off, normal screen.
  char exit_seq[512] = {};
  std::size_t exit_len = 0;
  // The terminal's own cursor shape back and bracketed paste off (sent
  // before endwin).
  char shape_reset[64] = {};
};

Restorer g_restorer;

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction g_old_actions[std::size(kSignals)];
bool g_installed[std::size(kSignals)] = {};

void WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Async-signal-safe: the saved exit sequence and the saved terminal modes.
void RestoreFromSignal() {
  if (!g_restorer.active.exchange(false)) return;
  if (g_restorer.out_fd >= 0) WriteAll(g_restorer.out_fd, g_restorer.exit_seq, g_restorer.exit_len);
  if (g_restorer.have_out_modes) tcsetattr(g_restorer.out_fd, TCSADRAIN, &g_restorer.out_modes);
  if (g_restorer.have_in_modes) tcsetattr(g_restorer.in_fd, TCSADRAIN, &g_restorer.in_modes);
}

// Hang-up and termination: put off while a posting holds a ShutdownGuard
// (the session then ends at the next key read).
bool IsTerminationSignal(int sig) { return sig == SIGTERM || sig == SIGHUP || sig == SIGINT || sig == SIGQUIT; }

extern "C" void OnFatalSignal(int sig) {
  int saved_errno = errno;
  if (IsTerminationSignal(sig) && DeferShutdown()) {
    errno = saved_errno;
    return;
  }
  RestoreFromSignal();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  errno = saved_errno;
  raise(sig);  // delivered with the default action once the handler returns
}

void InstallSignalHandlers() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (g_installed[i]) continue;
    struct sigaction old {};
    if (sigaction(kSignals[i], nullptr, &old) != 0) continue;
    // Leave alone what someone else handles or ignores (nohup, the runner).
    if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) continue;
    struct sigaction act {};
    act.sa_handler = OnFatalSignal;
    act.sa_flags = SA_RESTART;  // a put-off signal must not break the posting's calls
    sigemptyset(&act.sa_mask);
    if (sigaction(kSignals[i], &act, &g_old_actions[i]) == 0) g_installed[i] = true;
  }
}

void UninstallSignalHandlers() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (!g_installed[i]) continue;
    sigaction(kSignals[i], &g_old_actions[i], nullptr);
    g_installed[i] = false;
  }
}

bool IsUtf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// Wide-character terminal input and output need a UTF-8 character type.
void EnsureUtf8Locale() {
  if (IsUtf8Locale()) return;
  std::setlocale(LC_CTYPE, "");
  if (IsUtf8Locale()) return;
  std::setlocale(LC_CTYPE, "C.UTF-8");
}

// A terminfo string without its padding marks ("$<5>"), or empty.
std::string Capability(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  std::string out;
  for (const char* p = s; *p;) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end + 1;
        continue;
      }
    }
    out.push_back(*p++);
  }
  return out;
}

void AtExit() { TerminalConsole::RestoreTerminal(); }

// Sequences that terminals send whether or not their terminfo entry says so
// (cursor keys in both modes, the VT220 editing keys, the function keys of
// xterm, rxvt and the Linux console).
struct ExtraKey {
  const char* seq;
  int code;
};
const ExtraKey kExtraKeys[] = {
    {"\x1b[A", KEY_UP},      {"\x1b[B", KEY_DOWN},     {"\x1b[C", KEY_RIGHT},    {"\x1b[D", KEY_LEFT},
    {"\x1bOA", KEY_UP},      {"\x1bOB", KEY_DOWN},     {"\x1bOC", KEY_RIGHT},    {"\x1bOD", KEY_LEFT},
    {"\x1b[H", KEY_HOME},    {"\x1b[F", KEY_END},      {"\x1bOH", KEY_HOME},     {"\x1bOF", KEY_END},
    {"\x1b[1~", KEY_HOME},   {"\x1b[4~", KEY_END},     {"\x1b[7~", KEY_HOME},    {"\x1b[8~", KEY_END},
    {"\x1b[2~", KEY_IC},     {"\x1b[3~", KEY_DC},      {"\x1b[5~", KEY_PPAGE},   {"\x1b[6~", KEY_NPAGE},
    {"\x1bOP", KEY_F(1)},    {"\x1bOQ", KEY_F(2)},     {"\x1bOR", KEY_F(3)},     {"\x1bOS", KEY_F(4)},
    {"\x1b[11~", KEY_F(1)},  {"\x1b[12~", KEY_F(2)},   {"\x1b[13~", KEY_F(3)},   {"\x1b[14~", KEY_F(4)},
    {"\x1b[15~", KEY_F(5)},  {"\x1b[17~", KEY_F(6)},   {"\x1b[18~", KEY_F(7)},   {"\x1b[19~", KEY_F(8)},
    {"\x1b[20~", KEY_F(9)},  {"\x1b[21~", KEY_F(10)},  {"\x1b[23~", KEY_F(11)},  {"\x1b[24~", KEY_F(12)},
    {"\x1b[[A", KEY_F(1)},   {"\x1b[[B", KEY_F(2)},    {"\x1b[[C", KEY_F(3)},    {"\x1b[[D", KEY_F(4)},
    {"\x1b[[E", KEY_F(5)},   {"\x1b[Z", KEY_BTAB},
    {"\x1b[200~", kPasteBeginCode}, {"\x1b[201~", kPasteEndCode},
};

std::optional<Key> KeyFromCode(wint_t code) {
  switch (code) {
    case KEY_UP: return kUp;
    case KEY_DOWN: return kDown;
    case KEY_LEFT: return kLeft;
    case KEY_RIGHT: return kRight;
    case KEY_HOME: case KEY_A1: case KEY_FIND: return kHome;
    case KEY_END: case KEY_C1: case KEY_SELECT: return kEnd;
    case KEY_PPAGE: case KEY_A3: return kPgUp;
    case KEY_NPAGE: case KEY_C3: return kPgDn;
    case KEY_IC: return kIns;
    case KEY_DC: return kDel;
    case KEY_BACKSPACE: return kBackspace;
    case KEY_ENTER: return kEnter;
    case KEY_BTAB: return ExtendedKey(kScanShiftTab);
    default: break;
  }
  if (code >= static_cast<wint_t>(KEY_F(1)) && code <= static_cast<wint_t>(KEY_F(10)))
    return kF1 + static_cast<int>(code - KEY_F(1));
  if (code == static_cast<wint_t>(KEY_F(11))) return ExtendedKey(kScanF11);
  if (code == static_cast<wint_t>(KEY_F(12))) return ExtendedKey(kScanF12);
  if (code >= static_cast<wint_t>(KEY_F(13)) && code <= static_cast<wint_t>(KEY_F(22)))  // shifted F1-F10
    return ExtendedKey(kScanShiftF1 + static_cast<int>(code - KEY_F(13)));
  return std::nullopt;  // a key the system has no use for
}

std::optional<Key> KeyFromChar(wint_t wc) {
  if (wc == 127 || wc == 8) return kBackspace;
  if (wc == '\r' || wc == '\n') return kEnter;
  if (wc == 0) return std::nullopt;
  if (wc < 127) return static_cast<Key>(wc);
  if (std::optional<std::uint8_t> code = UnicodeToCp437(static_cast<char32_t>(wc))) return *code;
  return std::nullopt;  // no code page 437 form
}

}  // namespace

struct TerminalConsole::Impl {
  SCREEN* scr = nullptr;
  std::FILE* out = nullptr;
  std::FILE* in = nullptr;
  int in_fd = -1;

  std::array<wchar_t, 256> glyph{};
  std::array<attr_t, 256> attrs{};
  std::array<short, 256> pairs{};
  bool sixteen = false;
  std::string shape_seq;  // the terminal's cursor-shape capability, if any

  // What the terminal shows now.
  std::array<Cell, Screen::kRows * Screen::kCols> shown{};
  bool shown_valid = false;
  const Screen* shown_screen = nullptr;
  std::uint64_t shown_version = 0;
  int cursor_mode = -1;   // curs_set level last set
  int cursor_shape = -1;  // shape last sent
  int beeps = 0;
  const Screen* last = nullptr;
  std::uint64_t cells_drawn = 0;
  int read_errors = 0;

  // PollKey's looks at the terminal. Curses keeps the bytes it read past a
  // key (what followed a lone Esc, say) in a queue of its own that the
  // input descriptor does not show: after a key has been read, curses is
  // asked until it has nothing more.
  int polls_since_look = TerminalConsole::kPollLookEvery - 1;  // the first call looks
  std::int64_t last_look = 0;  // CoarseNanoseconds() at the last look
  bool curses_may_hold_input = true;
  std::uint64_t poll_looks = 0;

  void Start(std::FILE* out_file, std::FILE* in_file, const char* term);
  void SetUpColours();
  void SetUpGlyphs();
  void SetUpRestorer();
  bool BigEnough() const { return LINES >= Screen::kRows && COLS >= Screen::kCols; }
  void WaitUntilBigEnough();
  void FollowTerminalSize();
  void Invalidate();
  void Draw(const Screen& screen);
  void Resized(const Screen& screen);
  bool InputClosed();
  bool Stale(const Screen& screen) const {
    return !shown_valid || &screen != shown_screen || screen.version() != shown_version;
  }
  bool SizeChanged() const;
  bool InputWaiting() const;
  // Blocks until a key or a whole paste comes.
  KeyOrPaste ReadBlocking(const Screen& screen);
  // After the start of a paste: its text, read up to its end.
  std::string ReadPastedText(const Screen& screen);
};

void TerminalConsole::Impl::Start(std::FILE* out_file, std::FILE* in_file, const char* term) {
  out = out_file;
  in = in_file;
  in_fd = fileno(in);
  int out_fd = fileno(out);
  EnsureUtf8Locale();

  RestoreTerminal();  // a console before this one, if still active
  g_restorer.out_fd = out_fd;
  g_restorer.in_fd = in_fd;
  g_restorer.have_out_modes = isatty(out_fd) && tcgetattr(out_fd, &g_restorer.out_modes) == 0;
  g_restorer.have_in_modes =
      in_fd != out_fd && isatty(in_fd) && tcgetattr(in_fd, &g_restorer.in_modes) == 0;
  // Before newterm, so that curses leaves these signals to us.
  InstallSignalHandlers();

  use_tioctl(TRUE);  // the size from the terminal, whatever LINES and COLUMNS say
  scr = newterm(term, out, in);
  if (scr == nullptr) {
    UninstallSignalHandlers();
    const char* name = term != nullptr ? term : std::getenv("TERM");
    throw std::runtime_error(std::string("unknown terminal type: ") + (name != nullptr ? name : "(none)"));
  }
  set_term(scr);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  set_escdelay(kEscDelayMs);
  for (const ExtraKey& k : kExtraKeys) define_key(k.seq, k.code);

  SetUpColours();
  SetUpGlyphs();
  shape_seq = Capability("Ss");
  SetUpRestorer();
  std::fflush(out);
  WriteAll(out_fd, kBracketedPasteOn, std::strlen(kBracketedPasteOn));

  static bool at_exit_registered = false;
  if (!at_exit_registered) {
    std::atexit(AtExit);
    at_exit_registered = true;
  }
  g_restorer.active = true;
}

void TerminalConsole::Impl::SetUpColours() {
  bool colour = has_colors();
  if (colour) {
    start_color();
    // Pair 0 is light grey on black, the normal text.
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    sixteen = COLORS >= 16 && COLOR_PAIRS >= 128;
    if (!sixteen && COLOR_PAIRS < 64) colour = false;
  }
  int fgs = sixteen ? 16 : 8;
  auto pair_of = [fgs](int fg_ansi, int bg_ansi) {
    return static_cast<short>(bg_ansi * fgs + (fg_ansi ^ COLOR_WHITE));
  };
  if (colour) {
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < fgs; ++fg) {
        short p = pair_of(fg, bg);
        if (p != 0) init_pair(p, static_cast<short>(fg), static_cast<short>(bg));
      }
  }
  for (int a = 0; a < 256; ++a) {
    int fg = a & 15;
    int bg = (a >> 4) & 7;
    attr_t attr = (a & 0x80) ? A_BLINK : A_NORMAL;
    short pair = 0;
    if (colour && sixteen) {
      pair = pair_of(kAnsi[fg & 7] + ((fg & 8) ? 8 : 0), kAnsi[bg]);
    } else if (colour) {
      pair = pair_of(kAnsi[fg & 7], kAnsi[bg]);
      if (fg & 8) attr |= A_BOLD;
    } else {
      if (fg & 8) attr |= A_BOLD;
      if (bg > (fg & 7)) attr |= A_REVERSE;  // a light background reads as reverse video
    }
    attrs[a] = attr;
    pairs[a] = pair;
  }
}

void TerminalConsole::Impl::SetUpGlyphs() {
  for (int c = 0; c < 256; ++c) {
    wchar_t w = static_cast<wchar_t>(kCp437ToUnicode[c]);
    // Every cell must take one column, or the picture would shift.
    if (wcwidth(w) != 1) w = (c == 0 || c == 255) ? L' ' : L'?';
    glyph[c] = w;
  }
}

void TerminalConsole::Impl::SetUpRestorer() {
  std::string reset_shape = Capability("Se") + kBracketedPasteOff;
  std::string seq = reset_shape + Capability("sgr0") + Capability("cnorm") + Capability("rmkx") +
                    Capability("rmcup");
  g_restorer.exit_len = std::min(seq.size(), sizeof(g_restorer.exit_seq));
  std::memcpy(g_restorer.exit_seq, seq.data(), g_restorer.exit_len);
  std::size_t n = std::min(reset_shape.size(), sizeof(g_restorer.shape_reset) - 1);
  std::memcpy(g_restorer.shape_reset, reset_shape.data(), n);
  g_restorer.shape_reset[n] = '\0';
}

void TerminalConsole::Impl::Invalidate() {
  shown_valid = false;
  cursor_mode = -1;
  cursor_shape = -1;
}

void TerminalConsole::Impl::WaitUntilBigEnough() {
  if (BigEnough()) return;
  curs_set(0);
  while (!BigEnough()) {
    erase();
    int len = static_cast<int>(std::wcslen(kTooSmall));
    int col = COLS > len ? (COLS - len) / 2 : 0;
    mvaddwstr(LINES / 2, col, kTooSmall);
    wnoutrefresh(stdscr);
    doupdate();
    wint_t wc;
    int r = wget_wch(stdscr, &wc);
    if (r == ERR && InputClosed()) throw KeyboardClosed();
    if (r != ERR) curses_may_hold_input = true;
    // Keys typed blind are dropped. The size is asked of the terminal too,
    // for a process that is not told of resizes.
    FollowTerminalSize();
  }
  erase();
  Invalidate();
}

void TerminalConsole::Impl::FollowTerminalSize() {
  winsize ws{};
  if (ioctl(fileno(out), TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return;
  if (ws.ws_row != LINES || ws.ws_col != COLS) resize_term(ws.ws_row, ws.ws_col);
}

void TerminalConsole::Impl::Resized(const Screen& screen) {
  erase();
  clearok(curscr, TRUE);
  Invalidate();
  WaitUntilBigEnough();
  Draw(screen);
}

void TerminalConsole::Impl::Draw(const Screen& screen) {
  if (!shown_valid || &screen != shown_screen || screen.version() != shown_version) {
    cchar_t cc;
    wchar_t text[2] = {L' ', L'\0'};
    for (int r = 1; r <= Screen::kRows; ++r) {
      for (int c = 1; c <= Screen::kCols; ++c) {
        const Cell& cell = screen.at(r, c);
        Cell& was = shown[(r - 1) * Screen::kCols + (c - 1)];
        if (shown_valid && was == cell) continue;
        text[0] = glyph[cell.ch];
        setcchar(&cc, text, attrs[cell.attr], pairs[cell.attr], nullptr);
        // The last cell of the last row cannot move the cursor on: curses
        // says so, but the cell is written.
        mvwadd_wch(stdscr, r - 1, c - 1, &cc);
        was = cell;
        ++cells_drawn;
      }
    }
    shown_valid = true;
    shown_screen = &screen;
    shown_version = screen.version();
  }

  int mode = 0;
  int shape = 0;
  if (screen.cursor_visible()) {
    shape = screen.cursor_shape() == CursorShape::kInsert ? 1 : 2;
    mode = shape;
  }
  if (mode != cursor_mode) {
    if (curs_set(mode) == ERR && mode == 2) curs_set(1);
    cursor_mode = mode;
  }
  if (mode != 0) wmove(stdscr, screen.cursor_row() - 1, screen.cursor_col() - 1);
  if (screen.beep_count() != beeps) {
    if (screen.beep_count() > beeps) beep();
    beeps = screen.beep_count();
  }
  wnoutrefresh(stdscr);
  doupdate();
  if (mode != 0 && !shape_seq.empty() && shape != cursor_shape) {
    // A blinking underline in insert mode, a blinking block in overwrite;
    // sent after curses has sent all it had.
    const char* seq = tiparm(shape_seq.c_str(), shape == 1 ? 3 : 1);
    if (seq != nullptr) {
      std::fflush(out);
      WriteAll(fileno(out), seq, std::strlen(seq));
    }
    cursor_shape = shape;
  }
}

// The terminal's size is not the one curses works with: a resize that no
// signal told of, or one that curses has not taken in yet.
bool TerminalConsole::Impl::SizeChanged() const {
  winsize ws{};
  if (ioctl(fileno(out), TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  return ws.ws_row != LINES || ws.ws_col != COLS;
}

// Bytes (or a hang-up) at the input descriptor, without reading them.
bool TerminalConsole::Impl::InputWaiting() const {
  pollfd p{in_fd, POLLIN, 0};
  int r = poll(&p, 1, 0);
  return r != 0;  // an error too: curses is asked and says what it finds
}

// A blocking read gave no key: a signal, or the terminal has gone.
bool TerminalConsole::Impl::InputClosed() {
  pollfd p{in_fd, POLLIN, 0};
  if (poll(&p, 1, 0) < 0) return errno != EINTR;
  if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
  // Readable and still no key, again and again: the end of the input.
  if (p.revents & POLLIN) return ++read_errors >= 3;
  return false;
}

TerminalConsole::TerminalConsole() : TerminalConsole(stdout, stdin, nullptr) {}

TerminalConsole::TerminalConsole(std::FILE* out, std::FILE* in, const char* term)
    : impl_(std::make_unique<Impl>()) {
  impl_->Start(out, in, term);
}

TerminalConsole::~TerminalConsole() {
  RestoreTerminal();
  if (impl_->scr != nullptr) delscreen(impl_->scr);
  UninstallSignalHandlers();
}

void TerminalConsole::RestoreTerminal() {
  if (!g_restorer.active.exchange(false)) return;
  if (g_restorer.shape_reset[0] != '\0' && g_restorer.out_fd >= 0)
    WriteAll(g_restorer.out_fd, g_restorer.shape_reset, std::strlen(g_restorer.shape_reset));
  endwin();
}

void TerminalConsole::Present(const Screen& screen) {
  impl_->last = &screen;
  impl_->WaitUntilBigEnough();
  impl_->Draw(screen);
}

KeyOrPaste TerminalConsole::Impl::ReadBlocking(const Screen& screen) {
  for (;;) {
    wint_t wc;
    int r = wget_wch(stdscr, &wc);
    if (r == ERR) {
      EndSessionIfRequested();
      if (InputClosed()) throw KeyboardClosed();
      continue;
    }
    read_errors = 0;
    curses_may_hold_input = true;
    if (r == KEY_CODE_YES) {
      if (wc == KEY_RESIZE) {
        Resized(screen);
        continue;
      }
      if (wc == static_cast<wint_t>(kPasteBeginCode)) return KeyOrPaste{kNoKey, true, ReadPastedText(screen)};
      if (std::optional<Key> key = KeyFromCode(wc)) return KeyOrPaste{*key};
      continue;
    }
    if (std::optional<Key> key = KeyFromChar(wc)) return KeyOrPaste{*key};
  }
}

// The characters of a paste as code page 437 bytes, control bytes as they
// came; a character without a code page 437 form, and any key sequence the
// text happens to hold, are dropped.
std::string TerminalConsole::Impl::ReadPastedText(const Screen& screen) {
  std::string text;
  for (;;) {
    wint_t wc;
    int r = wget_wch(stdscr, &wc);
    if (r == ERR) {
      if (InputClosed()) throw KeyboardClosed();
      continue;
    }
    if (r == KEY_CODE_YES) {
      if (wc == static_cast<wint_t>(kPasteEndCode)) return text;
      if (wc == KEY_RESIZE) Resized(screen);  // a resize is no part of the paste
      continue;
    }
    if (text.size() >= kPasteKept) continue;
    if (wc < 128) {
      text.push_back(static_cast<char>(wc));
    } else if (std::optional<std::uint8_t> code = UnicodeToCp437(static_cast<char32_t>(wc))) {
      text.push_back(static_cast<char>(*code));
    }
  }
}

Key TerminalConsole::ReadKey(const Screen& screen) {
  EndSessionIfRequested();
  Present(screen);
  for (;;) {
    const KeyOrPaste input = impl_->ReadBlocking(screen);
    if (!input.pasted) return input.key;  // a paste is no answer to a key prompt
  }
}

KeyOrPaste TerminalConsole::ReadKeyOrPaste(const Screen& screen) {
  EndSessionIfRequested();
  Present(screen);
  return impl_->ReadBlocking(screen);
}

namespace {

// The system's coarse clock: a few nanoseconds to read (the fine one costs
// more than the rest of a poll), as exact as the system's tick.
std::int64_t CoarseNanoseconds() {
  struct timespec t;
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// The gap between looks on the coarse clock: the interval less one tick,
// so that a poll made the interval after the last look always looks.
std::int64_t PollLookGap() {
  static const std::int64_t gap = [] {
    const std::int64_t interval = std::chrono::nanoseconds(TerminalConsole::kPollLookInterval).count();
    struct timespec resolution;
    std::int64_t tick = 0;
    if (::clock_getres(CLOCK_MONOTONIC_COARSE, &resolution) == 0) {
      tick = std::int64_t{resolution.tv_sec} * 1000000000 + resolution.tv_nsec;
    }
    return std::max<std::int64_t>(interval / 4, interval - tick);
  }();
  return gap;
}

}  // namespace

Key TerminalConsole::PollKeyCode(const Screen& screen) {
  EndSessionIfRequested();
  Impl& m = *impl_;
  const std::int64_t now = CoarseNanoseconds();
  if (++m.polls_since_look < kPollLookEvery && now - m.last_look < PollLookGap()) return kNoKey;
  m.polls_since_look = 0;
  m.last_look = now;
  ++m.poll_looks;

  m.last = &screen;
  if (m.SizeChanged()) {
    m.FollowTerminalSize();
    m.Resized(screen);
  } else if (m.Stale(screen)) {
    Present(screen);
  }
  if (!m.curses_may_hold_input && !m.InputWaiting()) return kNoKey;

  std::optional<Key> key;
  nodelay(stdscr, TRUE);
  for (;;) {
    wint_t wc;
    int r = wget_wch(stdscr, &wc);
    if (r == ERR) break;
    if (r == KEY_CODE_YES) {
      if (wc == KEY_RESIZE) {
        impl_->Resized(screen);
        continue;
      }
      if (wc == static_cast<wint_t>(kPasteBeginCode)) {
        // A paste is no key for a poll: it is read to its end and dropped.
        nodelay(stdscr, FALSE);
        m.ReadPastedText(screen);
        nodelay(stdscr, TRUE);
        continue;
      }
      key = KeyFromCode(wc);
    } else {
      key = KeyFromChar(wc);
    }
    if (key) break;
  }
  nodelay(stdscr, FALSE);
  // Nothing more from curses means its queue is empty.
  m.curses_may_hold_input = key.has_value();
  return key.value_or(kNoKey);
}

void TerminalConsole::Delay(std::chrono::milliseconds ms) {
  if (impl_->last != nullptr) Present(*impl_->last);
  if (ms.count() > 0) napms(static_cast<int>(ms.count()));
}

std::uint64_t TerminalConsole::cells_drawn() const { return impl_->cells_drawn; }
std::uint64_t TerminalConsole::poll_looks() const { return impl_->poll_looks; }
bool TerminalConsole::sixteen_colours() const { return impl_->sixteen; }

}  // namespace compras
