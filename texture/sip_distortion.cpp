/*
 * Reads the SIP distortion of a FITS header into two polynomials and applies them to pixel
 * positions. Take walks the cards up to END noting where the orders and terms stand, then checks
 * the orders, fills the coefficient tables and finally blanks the cards SipKeyOf recognises. It
 * edits the caller's header in place, so wcslib has to be given the header after Take, and the
 * correction then comes from Undistorted.
 */
#include "texture/sip_distortion.h"

#include <charconv>
#include <cmath>

#include "text/control_escape.h"

namespace orvessa::texture {

namespace {

// "A_ORDER", "BP_DMAX", "A_2_0" ...: the prefix (A, B, AP, BP) and, for a
// term, its two powers.
struct SipKey {
  // Points into a string literal, so it outlives edits of the header text; rest lasts only as long
  // as the key it was cut from.
  std::string_view prefix;
  std::string_view rest;
  // Both stay -1 for ORDER and DMAX, which is how Take tells a term from them.
  int p = -1, q = -1;
};

std::optional<SipKey> SipKeyOf(std::string_view key) {
  for (const std::string_view prefix : {"AP_", "BP_", "A_", "B_"}) {
    if (!key.starts_with(prefix)) continue;
    SipKey sip{prefix.substr(0, prefix.size() - 1), key.substr(prefix.size())};
    if (sip.rest == "ORDER" || sip.rest == "DMAX") return sip;
    const auto bar = sip.rest.find('_');
    if (bar == std::string_view::npos) return std::nullopt;
    const std::string_view p = sip.rest.substr(0, bar), q = sip.rest.substr(bar + 1);
    // Digits alone: from_chars would take "-6" too.
    const auto digits = [](std::string_view s) {
      // Three digits at most keep a power well inside an int; a second underscore fails too, so
      // "A_2_0_1" is no SIP key.
      return !s.empty() && s.size() <= 3 && s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digits(p) || !digits(q)) return std::nullopt;
    const auto [pEnd, pError] = std::from_chars(p.data(), p.data() + p.size(), sip.p);
    const auto [qEnd, qError] = std::from_chars(q.data(), q.data() + q.size(), sip.q);
    if (p.empty() || q.empty() || pError != std::errc() || qError != std::errc() || pEnd != p.data() + p.size() ||
        qEnd != q.data() + q.size()) {
      return std::nullopt;
    }
    return sip;
  }
  return std::nullopt;
}

// The card as a message quotes it: a card of a FITS file may hold any byte.
std::string CardText(std::string_view card) {
  std::string text(card);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return EscapedControls(text);
}

}  // namespace

double SipDistortion::Polynomial(const std::vector<double>& terms, int order, double u, double v) {
  double sum = 0;
  for (int p = 0; p <= order; ++p) {
    for (int q = 0; p + q <= order; ++q) {
      // The table is a square stored row by row: with order 2, A_1_1 is at 1 * 3 + 1 = 4.
      const double term = terms[static_cast<std::size_t>(p * (order + 1) + q)];
      if (term != 0) sum += term * std::pow(u, p) * std::pow(v, q);
    }
  }
  return sum;
}

std::array<double, 2> SipDistortion::Undistorted(double x, double y, double crpix1, double crpix2) const {
  // The polynomials take offsets from the reference pixel, but their sums are added to the full
  // coordinate: with x 110, crpix1 100 and A_2_0 = 0.001 as the only A term, u is 10 and x becomes
  // 110.1.
  const double u = x - crpix1, v = y - crpix2;
  return {x + Polynomial(a_, aOrder_, u, v), y + Polynomial(b_, bOrder_, u, v)};
}

SipCards SipCards::Take(HeaderCards& cards) {
  SipCards result;
  struct Term {
    int card;
    SipKey key;
  };
  std::vector<Term> terms;
  int aOrderCard = -1, bOrderCard = -1;
  for (int i = 0; i < cards.count(); ++i) {
    const std::string_view key = HeaderCards::Keyword(cards.card(i));
    if (key == "END") break;
    if (key.starts_with("CTYPE")) {
      // 'RA---TAN-SIP' -> 'RA---TAN', the card written again from its value.
      const std::optional<CardValue> value = HeaderCards::Value(cards.card(i));
      // A quote inside the value would have to be doubled when written back, so such a card is
      // left alone.
      if (value && value->kind == CardValue::Kind::kString && value->text.ends_with("-SIP") &&
          value->text.find('\'') == std::string::npos) {
        std::string fixed = std::string(cards.card(i).substr(0, 10)) + "'" +
                            value->text.substr(0, value->text.size() - 4) + "'";
        // Padded to a whole card, so the cards after it keep their index.
        fixed.resize(kCardLength, ' ');
        cards.text().replace(static_cast<std::size_t>(i) * kCardLength, kCardLength, fixed);
      }
      continue;
    }
    const std::optional<SipKey> sip = SipKeyOf(key);
    if (!sip) continue;
    if (sip->prefix == "A" && sip->rest == "ORDER" && aOrderCard < 0) aOrderCard = i;
    if (sip->prefix == "B" && sip->rest == "ORDER" && bOrderCard < 0) bOrderCard = i;
    // Only noted here, since an ORDER card may follow its terms and a term's slot depends on the
    // order.
    if ((sip->prefix == "A" || sip->prefix == "B") && sip->p >= 0) terms.push_back({i, *sip});
  }
  // The orders first: over 1 (and whole) makes a distortion.
  auto order = [&](int card, int& value) -> bool {
    value = 0;
    if (card < 0) return true;
    const std::optional<CardValue> v = HeaderCards::Value(cards.card(card));
    if (!v || v->kind != CardValue::Kind::kNumber || !v->whole || v->number < 0 || v->number > SipDistortion::kHighestOrder) {
      result.error = "the card '" + CardText(cards.card(card)) + "' is not a SIP order (a whole number from 0 to " +
                     std::to_string(SipDistortion::kHighestOrder) + ")";
      return false;
    }
    value = static_cast<int>(v->number);
    return true;
  };
  int aOrder = 0, bOrder = 0;
  // A bad A_ORDER stops before B_ORDER is read, so its message stays, and no branch below runs.
  const bool ordersRead = order(aOrderCard, aOrder) && order(bOrderCard, bOrder);
  if (ordersRead && aOrder > 1 && bOrderCard < 0) {
    result.error = "A_ORDER is given without B_ORDER: the SIP distortion is incomplete";
  } else if (ordersRead && bOrder > 1 && aOrderCard < 0) {
    result.error = "B_ORDER is given without A_ORDER: the SIP distortion is incomplete";
  } else if (ordersRead && aOrder > 1 && bOrder > 1) {
    SipDistortion sip;
    sip.aOrder_ = aOrder;
    sip.bOrder_ = bOrder;
    sip.a_.assign(static_cast<std::size_t>((aOrder + 1) * (aOrder + 1)), 0.0);
    sip.b_.assign(static_cast<std::size_t>((bOrder + 1) * (bOrder + 1)), 0.0);
    std::vector<bool> seenA(sip.a_.size()), seenB(sip.b_.size());
    for (const Term& term : terms) {
      const bool isA = term.key.prefix == "A";
      const int order = isA ? aOrder : bOrder;
      // A term beyond the order would land in another's slot: with order 2, A_1_3 gives 1 * 3 + 3
      // = 6, which is A_2_0.
      if (term.key.p > order || term.key.q > order - term.key.p) continue;
      const std::optional<CardValue> v = HeaderCards::Value(cards.card(term.card));
      if (!v || v->kind != CardValue::Kind::kNumber) {
        result.error = "the card '" + CardText(cards.card(term.card)) + "' holds no number";
        break;
      }
      // The first card of a keyword counts, as for every other keyword.
      const auto slot = static_cast<std::size_t>(term.key.p * (order + 1) + term.key.q);
      std::vector<bool>& seen = isA ? seenA : seenB;
      if (seen[slot]) continue;
      seen[slot] = true;
      (isA ? sip.a_ : sip.b_)[slot] = v->number;
    }
    // After a break the tables are only partly filled, so they are dropped.
    if (result.error.empty()) result.sip = std::move(sip);
  }
  // wcslib sees no SIP card at all.
  for (int i = 0; i < cards.count(); ++i) {
    const std::string_view key = HeaderCards::Keyword(cards.card(i));
    if (key == "END") break;
    // Blanked last, because the steps above still read these cards by index; this runs after an
    // error too.
    if (SipKeyOf(key)) cards.Blank(i);
  }
  return result;
}

}  // namespace orvessa::texture
