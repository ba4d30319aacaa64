// FITS header cards read without wcslib: the cards of a header given as
// text, and the plain values beside the WCS (sizes, row order, the SIP
// polynomials), from 80-character cards that may hold anything.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvessa::texture {

inline constexpr std::size_t kCardLength = 80;

// The value of a "KEYWORD = value / comment" card, as FITS writes values.
struct CardValue {
  enum class Kind { kString, kNumber, kOther };
  Kind kind = Kind::kOther;
  // kString: the text between the quotes, '' read as one quote, trailing
  // blanks dropped; kOther: the value field as it stands, trimmed.
  std::string text;
  // kNumber: the value; `whole` when it is written without a point or
  // exponent ("1024", not "1024.0").
  double number = 0;
  bool whole = false;
  // Nothing but blanks or a "/ comment" follows the value in its card.
  bool alone = true;
};

// Cards one after another, 80 characters each.
class HeaderCards {
 public:
  explicit HeaderCards(std::string cards) : cards_(std::move(cards)) {}

  int count() const { return static_cast<int>(cards_.size() / kCardLength); }
  std::string_view card(int i) const { return std::string_view(cards_).substr(i * kCardLength, kCardLength); }
  std::string& text() { return cards_; }
  const std::string& text() const { return cards_; }

  // The card's keyword: its first 8 characters without trailing blanks.
  static std::string_view Keyword(std::string_view card);
  // The value of a card with "= " in columns 9 and 10; nothing for a
  // commentary card.
  static std::optional<CardValue> Value(std::string_view card);

  // The index of the first card with this keyword before END, or -1.
  int Find(std::string_view keyword) const;
  std::optional<CardValue> ValueOf(std::string_view keyword) const;
  // The first card whose value starts a string that does not end in it
  // ("CTYPE2  = 'DEC--TAN" with no closing quote), or -1. wcslib's
  // readers match such a string on into the next card and overrun it.
  int FindOpenString() const;
  // Whether an END card closes the header (a card whose keyword is END).
  bool HasEnd() const;
  // Drops every card after the first END card, and blanks the rest of it.
  void CutAfterEnd();
  // Whether a commentary card (COMMENT, HISTORY) holds the text.
  bool HasComment(std::string_view text) const;
  // Makes card i a blank card, which every reader passes over.
  void Blank(int i);

 private:
  std::string cards_;
};

// Header text as cards: lines (each up to 80 characters, "\r\n" or "\n")
// padded to 80, or cards one after another, the last one padded; only
// printable ASCII. Nothing when the text is no such thing, and `error`
// says why.
std::optional<HeaderCards> CardsOfText(std::string_view text, std::string& error);

}  // namespace orvessa::texture
