#include "gui/status_log_window.h"

#include <QMainWindow>
#include <QScreen>
#include <QTextBlock>
#include <QVBoxLayout>

#include "app/window_placement.h"

namespace {

// The log's text holds lines ended by "\r\n" in UTF-8; the view holds one '\n' per line end
// and UTF-16. These walk the log's text unit by unit to map between the two.

// The number of bytes of the unit at text[i] and how many view characters it makes.
struct Unit {
  std::size_t bytes;
  int characters;
};

Unit UnitAt(std::string_view text, std::size_t i) {
  const auto byte = static_cast<unsigned char>(text[i]);
  if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') return {2, 1};
  std::size_t length = 1;
  if (byte >= 0xC2 && byte <= 0xDF)
    length = 2;
  else if (byte >= 0xE0 && byte <= 0xEF)
    length = 3;
  else if (byte >= 0xF0 && byte <= 0xF4)
    length = 4;
  if (length > 1) {
    if (i + length > text.size()) return {1, 1};
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return {1, 1};
  }
  return {length, length == 4 ? 2 : 1};
}

// The view's text for part of the log.
QString ViewText(std::string_view text) {
  QString out;
  out.reserve(static_cast<int>(text.size()));
  for (std::size_t i = 0; i < text.size();) {
    const Unit u = UnitAt(text, i);
    const char c = text[i];
    if (c == '\r' || c == '\n')
      out += u'\n';
    else if (u.bytes == 1 && static_cast<unsigned char>(c) >= 0x80)
      out += QChar::ReplacementCharacter;
    else
      out += QString::fromUtf8(text.data() + i, static_cast<qsizetype>(u.bytes));
    i += u.bytes;
  }
  return out;
}

// The view position of byte position bytes of the log.
int ViewPosition(std::string_view text, std::size_t bytes) {
  int position = 0;
  for (std::size_t i = 0; i < text.size() && i < bytes;) {
    const Unit u = UnitAt(text, i);
    position += u.characters;
    i += u.bytes;
  }
  return position;
}

// The byte position of the log at view position position.
std::size_t LogPosition(std::string_view text, int position) {
  std::size_t i = 0;
  for (int seen = 0; i < text.size() && seen < position;) {
    const Unit u = UnitAt(text, i);
    seen += u.characters;
    i += u.bytes;
  }
  return i;
}

// The height of the frame's client area: the area under its menu bar and tool bars.
int ClientHeight(const QWidget* frame) {
  if (const auto* main = qobject_cast<const QMainWindow*>(frame); main && main->centralWidget())
    return main->centralWidget()->height();
  return frame->height();
}

}  // namespace

StatusLogWindow::StatusLogWindow(StatusLog& log, QWidget* frame)
    : QWidget(frame, Qt::Window), log_(log), frame_(frame), edit_(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("StatusLogWindow"));
  setWindowTitle(tr("ZEPH Status Log"));
  edit_->setObjectName(QStringLiteral("4084"));
  edit_->setReadOnly(true);
  edit_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  edit_->setFrameShape(QFrame::NoFrame);
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit_->setUndoRedoEnabled(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit_);
  setFocusProxy(edit_);
  connect(edit_, &QPlainTextEdit::cursorPositionChanged, this, [this] { TakeViewSelection(); });
  connect(edit_, &QPlainTextEdit::selectionChanged, this, [this] { TakeViewSelection(); });
  ShowWholeLog();
  log_.SetListener(this);
}

StatusLogWindow::~StatusLogWindow() { log_.SetListener(nullptr); }

void StatusLogWindow::ShowTool() {
  if (isMinimized()) {
    showNormal();
  } else if (isHidden()) {
    Place();
    show();
  }
  raise();
  activateWindow();
  edit_->setFocus(Qt::OtherFocusReason);
}

void StatusLogWindow::Place() {
  if (!frame_ || frame_->isMinimized()) return;
  const QScreen* s = frame_->screen();
  if (!s) return;
  const QRect screen = s->geometry();
  const WindowPlacement p = StatusLogPlacement(screen.height(), ClientHeight(frame_), frame_->frameGeometry().width());
  // The placement is of the outer window; Qt sizes the inner one. Before the window was first
  // shown its border is not known yet: the frame's is the best guess.
  QSize border = frameGeometry().size() - size();
  if (border.isNull()) border = frame_->frameGeometry().size() - frame_->size();
  resize(std::max(0, p.width - border.width()), std::max(0, p.height - border.height()));
  move(screen.x() + p.x, screen.y() + p.y);
}

void StatusLogWindow::LogEdited(std::size_t position, std::size_t removed, std::string_view inserted) {
  // An edit beside a lone carriage return could join or split a line end: show the whole.
  const bool touchesLineEnd = (position > 0 && shown_[position - 1] == '\r') ||
                              (!inserted.empty() && inserted.back() == '\r') ||
                              (position + removed < shown_.size() && shown_[position + removed] == '\n');
  if (touchesLineEnd || position + removed > shown_.size()) {
    ShowWholeLog();
    return;
  }
  updating_ = true;
  QTextCursor cursor(edit_->document());
  cursor.setPosition(ViewPosition(shown_, position));
  cursor.setPosition(ViewPosition(shown_, position + removed), QTextCursor::KeepAnchor);
  cursor.insertText(ViewText(inserted));
  shown_.replace(position, removed, inserted);
  updating_ = false;
  ShowModelSelection();
}

void StatusLogWindow::ShowWholeLog() {
  updating_ = true;
  shown_ = log_.Text();
  edit_->setPlainText(ViewText(shown_));
  updating_ = false;
  ShowModelSelection();
}

void StatusLogWindow::ShowModelSelection() {
  updating_ = true;
  QTextCursor cursor = edit_->textCursor();
  cursor.setPosition(ViewPosition(shown_, log_.SelectionStart()));
  cursor.setPosition(ViewPosition(shown_, log_.SelectionEnd()), QTextCursor::KeepAnchor);
  edit_->setTextCursor(cursor);
  edit_->ensureCursorVisible();
  updating_ = false;
}

void StatusLogWindow::TakeViewSelection() {
  if (updating_) return;
  const QTextCursor cursor = edit_->textCursor();
  log_.SetSelection(LogPosition(shown_, cursor.anchor()), LogPosition(shown_, cursor.position()));
}
