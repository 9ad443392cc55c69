/*
 * Turns the character references of a text into the characters they name, in two stages: named
 * ones from a fixed table, then numeric ones. The named stage runs in passes that give the same
 * result as replacing the table's rows one by one, so the place of a row relative to "&amp;"
 * decides how doubly escaped text comes out. Rows after "&amp;" are looked up in a sorted index
 * built once, on first use. Numeric decoding must come second, because "&amp;#65;" only becomes
 * "&#65;", and then "A", once the named stage has run. The results are composed in local strings
 * and moved to the destination at the end.
 */
#include "store/entities.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/text_scan.hpp"
#include "store/page_text.hpp"

namespace tovik {

namespace {

// The named references, in the order they are applied. "&apos;" and "&quot;"
// come before "&amp;" and everything else after it, so "&amp;quot;" decodes
// to "&quot;" while "&amp;lt;" decodes all the way to "<".
constexpr NamedReference kNamedReferences[] = {
    {u"&apos;", u'\''},
    {u"&quot;", u'"'},
    {u"&amp;", u'&'},
    {u"&lt;", u'<'},
    {u"&gt;", u'>'},
    {u"&nbsp;", u' '},
    // Latin-1
    {u"&iexcl;", 0xA1},
    {u"&cent;", 0xA2},
    {u"&pound;", 0xA3},
    {u"&curren;", 0xA4},
    {u"&yen;", 0xA5},
    {u"&brvbar;", 0xA6},
    {u"&sect;", 0xA7},
    {u"&uml;", 0xA8},
    {u"&copy;", 0xA9},
    {u"&ordf;", 0xAA},
    {u"&laquo;", 0xAB},
    {u"&not;", 0xAC},
    {u"&shy;", 0xAD},
    {u"&reg;", 0xAE},
    {u"&macr;", 0xAF},
    {u"&deg;", 0xB0},
    {u"&plusmn;", 0xB1},
    {u"&sup2;", 0xB2},
    {u"&sup3;", 0xB3},
    {u"&acute;", 0xB4},
    {u"&micro;", 0xB5},
    {u"&para;", 0xB6},
    {u"&middot;", 0xB7},
    {u"&cedil;", 0xB8},
    {u"&sup1;", 0xB9},
    {u"&ordm;", 0xBA},
    {u"&raquo;", 0xBB},
    {u"&frac14;", 0xBC},
    {u"&frac12;", 0xBD},
    {u"&frac34;", 0xBE},
    {u"&iquest;", 0xBF},
    {u"&Agrave;", 0xC0},
    {u"&Aacute;", 0xC1},
    {u"&Acirc;", 0xC2},
    {u"&Atilde;", 0xC3},
    {u"&Auml;", 0xC4},
    {u"&Aring;", 0xC5},
    {u"&AElig;", 0xC6},
    {u"&Ccedil;", 0xC7},
    {u"&Egrave;", 0xC8},
    {u"&Eacute;", 0xC9},
    {u"&Ecirc;", 0xCA},
    {u"&Euml;", 0xCB},
    {u"&Igrave;", 0xCC},
    {u"&Iacute;", 0xCD},
    {u"&Icirc;", 0xCE},
    {u"&Iuml;", 0xCF},
    {u"&ETH;", 0xD0},
    {u"&Ntilde;", 0xD1},
    {u"&Ograve;", 0xD2},
    {u"&Oacute;", 0xD3},
    {u"&Ocirc;", 0xD4},
    {u"&Otilde;", 0xD5},
    {u"&Ouml;", 0xD6},
    {u"&times;", 0xD7},
    {u"&Oslash;", 0xD8},
    {u"&Ugrave;", 0xD9},
    {u"&Uacute;", 0xDA},
    {u"&Ucirc;", 0xDB},
    {u"&Uuml;", 0xDC},
    {u"&Yacute;", 0xDD},
    {u"&THORN;", 0xDE},
    {u"&szlig;", 0xDF},
    {u"&agrave;", 0xE0},
    {u"&aacute;", 0xE1},
    {u"&acirc;", 0xE2},
    {u"&atilde;", 0xE3},
    {u"&auml;", 0xE4},
    {u"&aring;", 0xE5},
    {u"&aelig;", 0xE6},
    {u"&ccedil;", 0xE7},
    {u"&egrave;", 0xE8},
    {u"&eacute;", 0xE9},
    {u"&ecirc;", 0xEA},
    {u"&euml;", 0xEB},
    {u"&igrave;", 0xEC},
    {u"&iacute;", 0xED},
    {u"&icirc;", 0xEE},
    {u"&iuml;", 0xEF},
    {u"&eth;", 0xF0},
    {u"&ntilde;", 0xF1},
    {u"&ograve;", 0xF2},
    {u"&oacute;", 0xF3},
    {u"&ocirc;", 0xF4},
    {u"&otilde;", 0xF5},
    {u"&ouml;", 0xF6},
    {u"&divide;", 0xF7},
    {u"&oslash;", 0xF8},
    {u"&ugrave;", 0xF9},
    {u"&uacute;", 0xFA},
    {u"&ucirc;", 0xFB},
    {u"&uuml;", 0xFC},
    {u"&yacute;", 0xFD},
    {u"&thorn;", 0xFE},
    {u"&yuml;", 0xFF},
    {u"&circ;", 0x2C6},
    {u"&tilde;", 0x2DC},
    // Greek
    {u"&Alpha;", 0x391},
    {u"&Beta;", 0x392},
    {u"&Gamma;", 0x393},
    {u"&Delta;", 0x394},
    {u"&Epsilon;", 0x395},
    {u"&Zeta;", 0x396},
    {u"&Eta;", 0x397},
    {u"&Theta;", 0x398},
    {u"&Iota;", 0x399},
    {u"&Kappa;", 0x39A},
    {u"&Lambda;", 0x39B},
    {u"&Mu;", 0x39C},
    {u"&Nu;", 0x39D},
    {u"&Xi;", 0x39E},
    {u"&Omicron;", 0x39F},
    {u"&Pi;", 0x3A0},
    {u"&Rho;", 0x3A1},
    {u"&Sigma;", 0x3A3},
    {u"&Tau;", 0x3A4},
    {u"&Upsilon;", 0x3A5},
    {u"&Phi;", 0x3A6},
    {u"&Chi;", 0x3A7},
    {u"&Psi;", 0x3A8},
    {u"&Omega;", 0x3A9},
    {u"&alpha;", 0x3B1},
    {u"&beta;", 0x3B2},
    {u"&gamma;", 0x3B3},
    {u"&delta;", 0x3B4},
    {u"&epsilon;", 0x3B5},
    {u"&zeta;", 0x3B6},
    {u"&eta;", 0x3B7},
    {u"&theta;", 0x3B8},
    {u"&iota;", 0x3B9},
    {u"&kappa;", 0x3BA},
    {u"&lambda;", 0x3BB},
    {u"&mu;", 0x3BC},
    {u"&nu;", 0x3BD},
    {u"&xi;", 0x3BE},
    {u"&omicron;", 0x3BF},
    {u"&pi;", 0x3C0},
    {u"&rho;", 0x3C1},
    {u"&sigmaf;", 0x3C2},
    {u"&sigma;", 0x3C3},
    {u"&tau;", 0x3C4},
    {u"&upsilon;", 0x3C5},
    {u"&phi;", 0x3C6},
    {u"&chi;", 0x3C7},
    {u"&psi;", 0x3C8},
    {u"&omega;", 0x3C9},
    // Symbols
    {u"&bull;", 0x2022},
    {u"&hellip;", 0x2026},
    {u"&prime;", 0x2032},
    {u"&Prime;", 0x2033},
    {u"&oline;", 0x203E},
    {u"&frasl;", 0x2044},
    {u"&weierp;", 0x2118},
    {u"&image;", 0x2111},
    {u"&real;", 0x211C},
    {u"&trade;", 0x2122},
    {u"&alefsym;", 0x2135},
    {u"&larr;", 0x2190},
    {u"&uarr;", 0x2191},
    {u"&rarr;", 0x2192},
    {u"&darr;", 0x2193},
    {u"&harr;", 0x2194},
    {u"&crarr;", 0x21B5},
    {u"&lArr;", 0x21D0},
    {u"&uArr;", 0x21D1},
    {u"&rArr;", 0x21D2},
    {u"&dArr;", 0x21D3},
    {u"&hArr;", 0x21D4},
    {u"&forall;", 0x2200},
    {u"&part;", 0x2202},
    {u"&exist;", 0x2203},
    {u"&empty;", 0x2205},
    {u"&nabla;", 0x2207},
    {u"&isin;", 0x2208},
    {u"&notin;", 0x2209},
    {u"&ni;", 0x220B},
    {u"&prod;", 0x220F},
    {u"&sum;", 0x2211},
    {u"&minus;", 0x2212},
    {u"&lowast;", 0x2217},
    {u"&radic;", 0x221A},
    {u"&prop;", 0x221D},
    {u"&infin;", 0x221E},
    {u"&ang;", 0x2220},
    {u"&and;", 0x2227},
    {u"&or;", 0x2228},
    {u"&cap;", 0x2229},
    {u"&cup;", 0x222A},
    {u"&int;", 0x222B},
    {u"&there4;", 0x2234},
    {u"&sim;", 0x223C},
    {u"&cong;", 0x2245},
    {u"&asymp;", 0x2248},
    {u"&ne;", 0x2260},
    {u"&equiv;", 0x2261},
    {u"&le;", 0x2264},
    {u"&ge;", 0x2265},
    {u"&sub;", 0x2282},
    {u"&sup;", 0x2283},
    {u"&nsub;", 0x2284},
    {u"&sube;", 0x2286},
    {u"&supe;", 0x2287},
    {u"&oplus;", 0x2295},
    {u"&otimes;", 0x2297},
    {u"&perp;", 0x22A5},
    {u"&sdot;", 0x22C5},
    {u"&lceil;", 0x2308},
    {u"&rceil;", 0x2309},
    {u"&lfloor;", 0x230A},
    {u"&rfloor;", 0x230B},
    {u"&lang;", 0x2329},
    {u"&rang;", 0x232A},
    {u"&loz;", 0x25CA},
    {u"&spades;", 0x2660},
    {u"&clubs;", 0x2663},
    {u"&hearts;", 0x2665},
    {u"&diams;", 0x2666},
    // Spaces of every width become a plain space
    {u"&ensp;", u' '},
    {u"&emsp;", u' '},
    {u"&thinsp;", u' '},
    {u"&zwnj;", u' '},
    {u"&zwj;", u' '},
    {u"&lrm;", u' '},
    {u"&rlm;", u' '},
    // Punctuation
    {u"&ndash;", 0x2013},
    {u"&mdash;", 0x2014},
    {u"&lsquo;", 0x2018},
    {u"&rsquo;", 0x2019},
    {u"&sbquo;", 0x201A},
    {u"&ldquo;", 0x201C},
    {u"&rdquo;", 0x201D},
    {u"&bdquo;", 0x201E},
    {u"&dagger;", 0x2020},
    {u"&Dagger;", 0x2021},
    {u"&permil;", 0x2030},
    {u"&lsaquo;", 0x2039},
    {u"&rsaquo;", 0x203A},
    {u"&euro;", 0x20AC},
};

// The rows after "&amp;", sorted by reference for lookup.
struct ReferenceIndex {
  // The views point at string literals, so copying the rows copies no text and the index may
  // outlive every call.
  std::vector<NamedReference> rows;
  // Length of the longest reference with "&" and ";", 9 for "&epsilon;". The decoder looks no
  // further than this for a closing semicolon.
  std::size_t longest = 0;
  ReferenceIndex() {
    bool after_amp = false;
    for (const auto& r : kNamedReferences) {
      // Tested before the flag is set below, so the "&amp;" row itself stays out of the index.
      // Were it in, "&amp;amp;" would be decoded twice.
      if (after_amp) {
        rows.push_back(r);
        longest = std::max(longest, r.reference.size());
      }
      // Rows above "&amp;" never reach the index. They are matched by hand in the first pass of
      // decode_named_entities, so a row added there needs a branch there too.
      if (r.reference == u"&amp;") after_amp = true;
    }
    // The order has to match the comparison in find, which searches by halving. It compares code
    // units, so "&Auml;" and "&auml;" are separate entries.
    std::sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.reference < b.reference; });
  }
  const NamedReference* find(std::u16string_view reference) const {
    auto it = std::lower_bound(rows.begin(), rows.end(), reference,
                               [](const NamedReference& r, std::u16string_view v) { return r.reference < v; });
    // lower_bound gives the first row not less than the reference, which may be a different one,
    // hence the equality test. The pointer stays valid as long as the index, whose rows do not
    // change after construction.
    return it != rows.end() && it->reference == reference ? &*it : nullptr;
  }
};

const ReferenceIndex& reference_index() {
  // Built on the first call and shared from then on; the language guarantees a single construction
  // even when threads arrive together.
  static const ReferenceIndex index;
  return index;
}

// Case-sensitive equality of text at `pos` with `what`.
bool at(std::u16string_view text, std::size_t pos, std::u16string_view what) {
  // Needs pos <= text.size(), since the unsigned subtraction would wrap otherwise. A text that
  // ends inside `what` is simply no match.
  return text.size() - pos >= what.size() && text.compare(pos, what.size(), what) == 0;
}

void append_code_point(std::u16string& out, char32_t c) {
  // A reference to half a surrogate pair names no character, so "&#xD83D;" gives U+FFFD and the
  // output gains no lone surrogate from it.
  if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    // Above U+FFFF the value is split into a surrogate pair of ten bits each. For 99999 (0x1869F)
    // the rest is 0x869F, which gives 0xD821 and 0xDE9F.
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

int hex_value(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  // Doubles as the stop signal for the digit loop in decode_numeric.
  return -1;
}

// The numeric references of an already name-decoded text.
void decode_numeric(std::u16string_view text, std::u16string& out) {
  // Everything before `pos` is already copied or decoded. Decoded output is not scanned again, so
  // "&#38;lt;" ends as "&lt;".
  std::size_t pos = 0;
  while (true) {
    std::size_t amp = find_text(text, u"&#", pos);
    if (amp == std::u16string_view::npos) break;
    out.append(text.substr(pos, amp - pos));
    std::size_t semi = text.find(u';', amp + 2);
    if (semi == std::u16string_view::npos) {
      // With no semicolon left in the text no later reference can be complete either, so the rest
      // is copied as it stands.
      out.append(text.substr(amp));
      return;
    }
    std::u16string_view digits = text.substr(amp + 2, semi - amp - 2);
    // Moved past the semicolon before the length test, so that `continue` goes on behind the
    // dropped reference.
    pos = semi + 1;
    // The limit counts the "x" as well: four hex digits or five decimal ones. It also keeps
    // `value` at 99999 or below, so the sum cannot overflow.
    if (digits.size() > 5) continue;  // an over-long reference is dropped whole
    unsigned long value = 0;
    // Only a small "x" marks hexadecimal. Reading stops at the first character that is no digit,
    // so "65a" counts as 65.
    if (!digits.empty() && digits[0] == u'x') {
      for (std::size_t i = 1; i < digits.size() && hex_value(digits[i]) >= 0; ++i)
        value = value * 16 + hex_value(digits[i]);
    } else {
      for (std::size_t i = 0; i < digits.size() && is_digit(digits[i]); ++i) value = value * 10 + (digits[i] - u'0');
    }
    // A value of 0 means there were no leading digits, or only zeros. The text between "&#" and
    // ";" is then kept without its frame: "&#abc;" gives "abc", and "&#;" gives nothing.
    if (value >= 1 && value <= 0x10FFFF)
      append_code_point(out, static_cast<char32_t>(value));
    else
      out.append(digits);
  }
  out.append(text.substr(pos));
}

}  // namespace

// The span views a constant array, so it stays valid for the whole run of the program.
std::span<const NamedReference> named_references() { return kNamedReferences; }

bool decode_named_entities(std::u16string_view source, std::u16string& destination, std::size_t maximum) {
  if (!fit_length(source, destination, maximum)) return false;
  // Applying the rows one after another over the whole text comes down to
  // three passes. No replacement character can form part of a reference
  // except the "&" that "&amp;" leaves, and references cannot overlap (a name
  // holds neither "&" nor ";"), so the rows before "&amp;" are one pass, "&amp;"
  // is one pass, and all rows after it are one more. Text between ampersands
  // is copied a run at a time.
  std::u16string first;
  // Decoding only shortens the text, so the source length is enough and the string need not grow.
  first.reserve(source.size());
  for (std::size_t i = 0; i < source.size();) {
    if (source[i] != u'&') {
      // When no further "&" is found the result is npos, which min turns into the end of the text.
      std::size_t amp = std::min(find_text(source, u"&", i), source.size());
      first.append(source.substr(i, amp - i));
      i = amp;
    } else if (at(source, i, u"&apos;")) {
      first.push_back(u'\'');
      i += 6;
    } else if (at(source, i, u"&quot;")) {
      first.push_back(u'"');
      i += 6;
    } else {
      // An ampersand that starts neither of the two references is passed on for the later passes
      // to judge.
      first.push_back(source[i++]);
    }
  }
  std::u16string second;
  // This pass has to stand alone. "&amp;quot;" becomes "&quot;" after quotes were handled and so
  // stays, while "&amp;lt;" becomes "&lt;" in time for the next pass. SIZE_MAX lifts the length
  // limit, as the replacement only shortens.
  replace_all(first, u"&amp;", u"&", second, SIZE_MAX);

  const ReferenceIndex& index = reference_index();
  std::u16string out;
  out.reserve(second.size());
  std::u16string_view text = second;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != u'&') {
      std::size_t amp = std::min(find_text(text, u"&", i), text.size());
      out.append(text.substr(i, amp - i));
      i = amp;
      continue;
    }
    // Bounding the search keeps a stray "&" in a long text from scanning to the end each time.
    std::size_t limit = std::min(text.size(), i + index.longest);
    std::size_t j = i + 1;
    while (j < limit && text[j] != u';' && text[j] != u'&') ++j;
    // The scan also stops at another "&", because a name cannot hold one: in "a & b &lt;" the
    // first ampersand is left alone and the second still decodes.
    if (j < limit && text[j] == u';') {
      if (const NamedReference* r = index.find(text.substr(i, j - i + 1))) {
        out.push_back(r->character);
        i = j + 1;
        continue;
      }
    }
    // Not a known reference, so just the "&" is copied. The characters after it go out as an
    // ordinary run on the next round.
    out.push_back(text[i++]);
  }
  destination = std::move(out);
  return true;
}

bool decode_entities(std::u16string_view source, std::u16string& destination, std::size_t maximum) {
  // Checked here as well as in decode_named_entities, so that the shortcut below obeys the same
  // limit.
  if (!fit_length(source, destination, maximum)) return false;
  // Every reference begins with "&": a text without one stays as it is.
  if (source.find(u'&') == std::u16string_view::npos) {
    destination.assign(source);
    return true;
  }
  std::u16string named;
  // The result can be ignored: the same text has just passed the same length check. Neither stage
  // lengthens the text, so the final result stays within `maximum` too.
  decode_named_entities(source, named, maximum);
  std::u16string out;
  out.reserve(named.size());
  decode_numeric(named, out);
  destination = std::move(out);
  return true;
}
}  // namespace tovik
