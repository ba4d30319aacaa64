#include "ui/control_table.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "ui/accessibility.h"
#include "ui/artwork.h"
#include "ui/latin_face.h"
#include "ui/push_button.h"
#include "ui/text_length_limit.h"

namespace orvessa {

namespace {

// Below this the text stops being readable; a text that still does not fit
// is better clipped than squeezed further.
constexpr int kNarrowestStretch = 60;
// A scaled face's text runs wider than in proportion to its stretch, since
// each glyph's advance is rounded: here 194 px at 87 where 216 px at 100
// gives 188. The first guess allows that many points for it, so that it
// mostly fits at once; it is also how much narrower than its own first
// guess a text may take the stretch that fitted another, to share its font
// engine (a pixel or two over a title).
constexpr int kRoundingAllowance = 3;

// The check-mark glyph of the OK buttons: 18 x 18 pixels.
constexpr int kGlyphSize = 18;

bool SameParent(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return std::strcmp(a, b) == 0;
}

QWidget* Create(const ControlSpec& row, QWidget* parent) {
  const QString caption = QString::fromUtf8(row.caption);
  switch (row.kind) {
    case ControlKind::Panel: {
      auto* panel = new QFrame(parent);
      panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
      panel->setLineWidth(1);
      return panel;
    }
    case ControlKind::Label:
      return new QLabel(caption, parent);
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(caption, parent);
      edit->setReadOnly(row.look == Look::ReadOnly);
      if (edit->isReadOnly()) AnnounceAsReadOnly(edit);
      LimitTextLength(edit);
      return edit;
    }
    case ControlKind::Button:
      return new PushButton(caption, parent);
    case ControlKind::BitBtn: {
      auto* button = new PushButton(caption, parent);
      button->setIcon(CheckGlyph());
      button->setIconSize(QSize(kGlyphSize, kGlyphSize));
      return button;
    }
    case ControlKind::Memo: {
      auto* memo = new QPlainTextEdit(caption, parent);
      memo->setReadOnly(true);
      memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
      memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      memo->setTabChangesFocus(true);
      return memo;
    }
  }
  return nullptr;
}

Qt::FocusPolicy FocusPolicyFor(const ControlSpec& row) {
  if (row.kind == ControlKind::Panel || row.kind == ControlKind::Label) return Qt::NoFocus;
  return row.tabStop ? Qt::StrongFocus : Qt::ClickFocus;
}

void ApplyLook(QWidget* control, Look look) {
  QPalette palette = control->palette();
  switch (look) {
    case Look::ResultLabel:
      palette.setColor(QPalette::WindowText, QColor::fromRgb(kResultBlue));
      break;
    case Look::SignLabel:
      palette.setColor(QPalette::Window, palette.color(QPalette::HighlightedText));
      break;
    case Look::Plain:
    case Look::ReadOnly:
      return;
  }
  control->setPalette(palette);
  control->setAutoFillBackground(true);
}

// The size QLabel::sizeHint gives a label of one plain line without frame,
// margin or indent: its text's bounding box in its font. Measured once here,
// where sizeHint measures three times (the width, one line's height, the
// narrowest width), each measurement shaping the text anew before the first
// paint. None for any other label (an empty one too), which sizes itself.
std::optional<QSize> TextSize(QLabel* label) {
  const QString text = label->text();
  const bool plain = label->textFormat() == Qt::PlainText ||
                     (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(text));
  if (text.isEmpty() || !plain || label->wordWrap() || label->buddy() != nullptr ||
      label->frameWidth() != 0 || label->margin() != 0 || label->indent() > 0 ||
      !label->contentsMargins().isNull()) {
    return std::nullopt;
  }
  // As sizeHint does: the style's polish first, which may set the font.
  label->ensurePolished();
  const Qt::LayoutDirection direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
  const int flags =
      int(QStyle::visualAlignment(direction, label->alignment()) & ~(Qt::AlignVCenter | Qt::AlignHCenter));
  constexpr int kRoom = 2000;  // QLabel's own for a text without wrapping
  return label->fontMetrics().boundingRect(0, 0, kRoom, kRoom, flags, text).size().expandedTo(label->minimumSize());
}

// A label takes the size of its text, as a self-sizing label does.
void SizeToText(QLabel* label, std::optional<QSize> measured) {
  if (measured) {
    label->resize(*measured);
  } else {
    label->adjustSize();
  }
}

// A label in a face wider than the design's is narrowed to its design width
// when it would otherwise be cut off at its parent's edge; narrowing to the
// design width (not just to the edge) keeps column titles over their boxes.
// Then it takes the size of its text in the font it keeps.
void FitLabel(QLabel* label, const ControlSpec& row) {
  std::optional<QSize> measured = TextSize(label);
  const int room = label->parentWidget()->contentsRect().right() + 1 - row.left;
  const int natural = measured ? measured->width() : label->sizeHint().width();
  if (natural > room) {
    const QString text = label->text();
    const int target = row.width > 0 ? std::min(row.width, room) : room;
    label->setFont(CondensedToFit(label->font(), std::span(&text, 1), target));
    measured = TextSize(label);
  }
  SizeToText(label, measured);
}

// A caption wider than the room its button's style leaves inside the frame
// is cut at both ends ("oggle Sig" for "Toggle Sign"): in a face wider than
// the design's it is narrowed to that room, as a label is to its width.
void FitButton(QPushButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  option.icon = button->icon();
  option.iconSize = button->iconSize();
  int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
  // The common style puts 4 pixels between the glyph and the caption.
  if (!button->icon().isNull()) room -= button->iconSize().width() + 4;
  const QString text = button->text();
  button->setFont(CondensedToFit(button->font(), std::span(&text, 1), room));
}

// Depth-first by tab order: each container followed at once by its children.
void AppendFocusChain(const char* parent, std::span<const ControlSpec> table,
                      const QHash<QString, QWidget*>& controls, std::vector<QWidget*>& chain) {
  std::vector<const ControlSpec*> children;
  for (const ControlSpec& row : table) {
    if (row.tabOrder >= 0 && SameParent(row.parent, parent)) children.push_back(&row);
  }
  std::stable_sort(children.begin(), children.end(),
                   [](const ControlSpec* a, const ControlSpec* b) { return a->tabOrder < b->tabOrder; });
  for (const ControlSpec* row : children) {
    QWidget* control = controls.value(QString::fromUtf8(row->name));
    // Qt leaves controls without any focus out of its chain.
    if (control->focusPolicy() != Qt::NoFocus) chain.push_back(control);
    AppendFocusChain(row->name, table, controls, chain);
  }
}

}  // namespace

QFont FontFor(const FontSpec& requested, const QFont& inherited) {
  if (requested.face == FontFace::Inherited) return inherited;
  const QString design = requested.face == FontFace::MsSansSerif ? QStringLiteral("MS Sans Serif")
                                                                 : QStringLiteral("System");
  QFont font(design);
  // Where the design face is missing, Latin text in the face the system
  // gives for it in English, also under a Japanese or Chinese locale;
  // other scripts fall back from there as before. On Windows outline faces
  // in place of the raster ones of those names.
  if (const QStringList faces = FacesFor(design); faces != QStringList{design}) font.setFamilies(faces);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(requested.pixelSize);
  font.setBold(requested.bold);
  return font;
}

QFont CondensedToFit(const QFont& font, std::span<const QString> lines, int width) {
  auto widest = [&lines](const QFont& f) {
    const QFontMetrics metrics(f);
    int most = 0;
    for (const QString& line : lines) most = std::max(most, metrics.horizontalAdvance(line));
    return most;
  };
  const int natural = widest(font);
  if (natural <= width) return font;
  // A raster face narrows by dropping pixel columns ("Mirutes" for
  // "Minutes"): a text in one is better clipped than made unreadable.
  if (!QFontDatabase::isSmoothlyScalable(QFontInfo(font).family())) return font;
  // Each stretch tried is a font engine of its own, with its own font match
  // and shaping, which the first paint waits for; so few are tried. The
  // stretch that fitted last is tried first, since the column titles share
  // their face and one engine can serve them both. Then the proportional
  // guess less the rounding allowance; where that is still too wide, the
  // next guess steps down by what it overshot, at the face's natural pixels
  // per point of stretch.
  static int lastFit = 0;
  QFont narrowed = font;
  int measured = natural;
  const auto fits = [&](int stretch) {
    narrowed.setStretch(stretch);
    measured = widest(narrowed);
    return measured <= width;
  };
  const int proportional = std::min(99, 100 * width / natural);
  const int guess = std::max(kNarrowestStretch, proportional - kRoundingAllowance);
  if (lastFit <= proportional && lastFit >= guess && fits(lastFit)) return narrowed;
  int stretch = guess;
  while (!fits(stretch) && stretch > kNarrowestStretch) {
    const int step = ((measured - width) * 100 + natural - 1) / natural;  // rounded up
    stretch = std::max(kNarrowestStretch, stretch - std::max(1, step));
  }
  lastFit = stretch;
  return narrowed;
}

void SetLabelText(QLabel* label, const QString& text) {
  label->setText(text);
  label->adjustSize();
}

void BuildControls(QWidget* client, std::span<const ControlSpec> table) {
  QHash<QString, QWidget*> controls;
  for (const ControlSpec& row : table) {
    QWidget* parent = row.parent ? controls.value(QString::fromUtf8(row.parent)) : client;
    Q_ASSERT_X(parent, "BuildControls", "a parent comes before its children");
    QWidget* control = Create(row, parent);
    control->setObjectName(QString::fromUtf8(row.name));
    if (row.font.face != FontFace::Inherited) control->setFont(FontFor(row.font, parent->font()));
    control->setFocusPolicy(FocusPolicyFor(row));
    control->setGeometry(row.left, row.top, row.width, row.height);
    ApplyLook(control, row.look);
    if (auto* label = qobject_cast<QLabel*>(control)) {
      FitLabel(label, row);
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
      FitButton(button);
    }
    controls.insert(control->objectName(), control);
  }
  std::vector<QWidget*> chain;
  AppendFocusChain(nullptr, table, controls, chain);
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

QObject* FindControlOf(const QWidget* window, const char* name, const QMetaObject& kind) {
  // The window an object belongs to: that of the nearest widget at or above it.
  auto windowOf = [](QObject* object) -> const QWidget* {
    while (object && !object->isWidgetType()) object = object->parent();
    return object ? static_cast<QWidget*>(object)->window() : nullptr;
  };
  QObject* found = nullptr;
  int count = 0;
  for (QObject* object : window->findChildren<QObject*>(QString::fromLatin1(name))) {
    if (windowOf(object) != window) continue;
    found = object;
    ++count;
  }
  if (count != 1 || !kind.cast(found)) {
    qFatal("%s has %d controls named %s; wanted one %s%s", qPrintable(window->objectName()), count, name,
           kind.className(), found && !kind.cast(found) ? ", found another kind" : "");
  }
  return found;
}

}  // namespace orvessa
