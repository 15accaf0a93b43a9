/*
 * Compares text through ICU in two ways. Equality, prefix and substring tests reduce both sides to
 * the same folded UTF-8 form and then work on plain bytes, while ordering asks a root collator
 * kept by each thread and turns to the folded forms only when that collator could not be made.
 */
#include "platform/foundation/TextCompare.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <memory>

#include "platform/foundation/internal/IcuSupport.h"

namespace velmora {
namespace TextCompare {

std::string fold(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
  if (U_FAILURE(status)) return std::string(text);
  icu::UnicodeString decomposed = nfkd->normalize(icu_support::toUnicode(text), status);
  if (U_FAILURE(status)) return std::string(text);
  icu::UnicodeString stripped;
  for (int32_t i = 0; i < decomposed.length();) {
    UChar32 c = decomposed.char32At(i);
    i += U16_LENGTH(c);
    // Decomposition has split an accented letter into its base and its marks, so dropping the
    // marks leaves the base: "É" becomes "E" plus U+0301, then "E", and "e" after case folding.
    if (u_charType(c) != U_NON_SPACING_MARK) stripped.append(c);
  }
  stripped.foldCase();
  // Case folding may produce decomposable text again ("ǰ" and the like): settle it.
  icu::UnicodeString settled = nfkd->normalize(stripped, status);
  return icu_support::toUtf8(U_SUCCESS(status) ? settled : stripped);
}

bool equals(std::string_view a, std::string_view b) { return fold(a) == fold(b); }

bool hasPrefix(std::string_view text, std::string_view prefix) {
  std::string t = fold(text), p = fold(prefix);
  // compare() cuts the range at the end of t, so a text shorter than the prefix is unequal rather
  // than out of range; an empty prefix matches every text.
  return t.compare(0, p.size(), p) == 0;
}

bool contains(std::string_view text, std::string_view needle) {
  return fold(text).find(fold(needle)) != std::string::npos;
}

int compare(std::string_view a, std::string_view b) {
  // One collator per thread: collators are cheap to clone and then need no lock.
  thread_local std::unique_ptr<icu::Collator> collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    if (U_SUCCESS(status) && c)
      c->setStrength(icu::Collator::PRIMARY);
    else
      c.reset();
    return c;
  }();
  // Without a collator the order is that of the folded bytes, which still ignores case and
  // accents.
  if (!collator) {
    std::string fa = fold(a), fb = fold(b);
    return fa < fb ? -1 : fa > fb ? 1 : 0;
  }
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult r = collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                             icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

std::string capitalized(std::string_view text) {
  icu::UnicodeString u = icu_support::toUnicode(text);
  // Word boundaries of the default locale, as a title is cased.
  u.toTitle(nullptr);
  return icu_support::toUtf8(u);
}

}  // namespace TextCompare
}  // namespace velmora
