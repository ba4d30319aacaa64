/*
 * Turns the text of a FITS header into fixed-length cards and answers questions about them.
 * CardsOfText checks and pads the text, then hands one string of whole cards to HeaderCards, whose
 * methods address a card by its index. Keyword and Value parse a single card; Find, ValueOf and
 * the other searches walk the cards in order with them. Find and HasComment stop at the END card,
 * while HasEnd and FindOpenString do not, so cards behind END still count there until CutAfterEnd
 * has dropped them.
 */
#include "texture/header_cards.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace orvessa::texture {

namespace {

std::string_view TrimmedView(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A FITS number: an optional sign, digits with at most one point, an
// optional exponent with E or D (or e, d, as many writers have it). Not "NaN" or "Inf", which no FITS value
// may be, and which from_chars would take.
std::optional<CardValue> NumberOf(std::string_view token) {
  // A copy, because the exponent letter is rewritten below: "1.5D3" becomes "1.5e3", the form
  // from_chars reads. The sign test also relies on that 'e'.
  std::string text(token);
  bool digits = false, point = false, exponent = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if ((c == '+' || c == '-') && (i == 0 || text[i - 1] == 'e')) {
    } else if (c == '.' && !point && !exponent) {
      point = true;
    } else if ((c == 'E' || c == 'D' || c == 'e' || c == 'd') && digits && !exponent && i + 1 < text.size()) {
      exponent = true;
      text[i] = 'e';
    } else {
      return std::nullopt;
    }
  }
  // An empty token has no digits, so back() is not reached for it.
  if (!digits || text.back() == 'e' || text.back() == '+' || text.back() == '-') return std::nullopt;
  CardValue value;
  // from_chars takes a leading minus but no plus.
  const char* first = text.data() + (text.front() == '+' ? 1 : 0);
  const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value.number);
  // A number out of range, such as 1E999, is refused here and not rounded to infinity.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value.number)) return std::nullopt;
  value.kind = CardValue::Kind::kNumber;
  // "5" is whole; "5." and "5E0" are not, though they equal it.
  value.whole = !point && !exponent;
  return value;
}

}  // namespace

std::string_view HeaderCards::Keyword(std::string_view card) {
  // Just trailing spaces go: a keyword that starts late in its columns keeps its leading spaces
  // and matches nothing.
  std::string_view key = card.substr(0, std::min<std::size_t>(8, card.size()));
  while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
  return key;
}

std::optional<CardValue> HeaderCards::Value(std::string_view card) {
  // No value is not the same as an unreadable one: without "= " in columns 9 and 10 the result is
  // empty, while an unparsed field comes back as text.
  if (card.size() < 10 || card.substr(8, 2) != "= ") return std::nullopt;
  std::string_view field = card.substr(10);
  const auto start = field.find_first_not_of(' ');
  CardValue value;
  if (start != std::string_view::npos && field[start] == '\'') {
    // The string ends at a quote not doubled, within this card.
    std::string text;
    for (std::size_t i = start + 1; i < field.size(); ++i) {
      if (field[i] != '\'') {
        text += field[i];
      } else if (i + 1 < field.size() && field[i + 1] == '\'') {
        // A doubled quote stands for one: 'O''Neil' gives O'Neil.
        text += '\'';
        ++i;
      } else {
        while (!text.empty() && text.back() == ' ') text.pop_back();
        value.kind = CardValue::Kind::kString;
        value.text = std::move(text);
        const std::string_view rest = TrimmedView(field.substr(i + 1));
        // False when something other than a comment follows the closing quote, as in 'a' b.
        value.alone = rest.empty() || rest.front() == '/';
        return value;
      }
    }
    // No closing quote: the field is kept raw, and its kind is not kString, which FindOpenString
    // relies on.
    value.text = std::string(TrimmedView(field));
    return value;
  }
  const std::string_view token = TrimmedView(field.substr(0, field.find('/')));
  if (std::optional<CardValue> number = NumberOf(token)) return number;
  value.text = std::string(token);
  return value;
}

// Of duplicate keywords the first wins.
int HeaderCards::Find(std::string_view keyword) const {
  for (int i = 0; i < count(); ++i) {
    const std::string_view key = Keyword(card(i));
    if (key == "END") return -1;
    if (key == keyword) return i;
  }
  return -1;
}

std::optional<CardValue> HeaderCards::ValueOf(std::string_view keyword) const {
  const int i = Find(keyword);
  if (i < 0) return std::nullopt;
  return Value(card(i));
}

bool HeaderCards::HasEnd() const {
  for (int i = 0; i < count(); ++i) {
    if (Keyword(card(i)) == "END") return true;
  }
  return false;
}

int HeaderCards::FindOpenString() const {
  for (int i = 0; i < count(); ++i) {
    const std::optional<CardValue> value = Value(card(i));
    if (!value || value->kind == CardValue::Kind::kString) continue;
    // Value gave a result, so the card has at least 10 characters and substr cannot throw.
    const std::string_view field = card(i).substr(10);
    const auto start = field.find_first_not_of(' ');
    if (start != std::string_view::npos && field[start] == '\'') return i;
  }
  return -1;
}

void HeaderCards::CutAfterEnd() {
  for (int i = 0; i < count(); ++i) {
    if (Keyword(card(i)) == "END") {
      // The END card as FITS writes it, whatever else its columns hold.
      cards_.resize(static_cast<std::size_t>(i + 1) * kCardLength);
      cards_.replace(static_cast<std::size_t>(i) * kCardLength, kCardLength, "END" + std::string(kCardLength - 3, ' '));
      return;
    }
  }
}

bool HeaderCards::HasComment(std::string_view text) const {
  for (int i = 0; i < count(); ++i) {
    const std::string_view key = Keyword(card(i));
    if (key == "END") return false;
    if ((key == "COMMENT" || key == "HISTORY") && card(i).substr(8).find(text) != std::string_view::npos) return true;
  }
  return false;
}

// Overwrites in place, so the indexes of the other cards stay valid.
void HeaderCards::Blank(int i) { std::fill_n(cards_.begin() + i * kCardLength, kCardLength, ' '); }

std::optional<HeaderCards> CardsOfText(std::string_view text, std::string& error) {
  std::string cards;
  if (text.find('\n') != std::string_view::npos) {
    std::size_t number = 0;
    while (!text.empty()) {
      ++number;
      // The last line may lack its newline; a final newline adds no card, but an empty line
      // between others becomes a blank one.
      const std::size_t end = std::min(text.find('\n'), text.size());
      std::string_view line = text.substr(0, end);
      text.remove_prefix(std::min(end + 1, text.size()));
      if (line.ends_with('\r')) line.remove_suffix(1);
      while (line.size() > kCardLength && line.back() == ' ') line.remove_suffix(1);
      if (line.size() > kCardLength) {
        error = "line " + std::to_string(number) + " is longer than a header card's 80 characters";
        return std::nullopt;
      }
      cards += line;
      cards.append(kCardLength - line.size(), ' ');
    }
  } else {
    cards = text;
    // 85 characters without a newline become two cards, 160 characters.
    if (cards.size() % kCardLength != 0) cards.append(kCardLength - cards.size() % kCardLength, ' ');
  }
  for (const char c : cards) {
    // Tabs are refused too, as is a carriage return not at a line's end.
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
      error = "the header holds a character that no header card may hold (only printable ASCII)";
      return std::nullopt;
    }
  }
  if (cards.empty()) {
    error = "the header is empty";
    return std::nullopt;
  }
  return HeaderCards(std::move(cards));
}

}  // namespace orvessa::texture
