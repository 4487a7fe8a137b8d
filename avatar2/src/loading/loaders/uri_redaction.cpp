/*
 * Turns an asset location into text for messages. redactUri looks for a scheme first and returns a
 * text without one as it came. A scheme starting with "http" sends the text through libcurl's URL
 * parser, and the result is put together again part by part, with the user name and sensitive
 * query values masked on the way. Any other scheme, a drive letter included, leads to the
 * shortened and quoted path form.
 */
#include "loading/loaders/uri_redaction.h"

#include <curl/curl.h>

#include <memory>
#include <optional>

#include "loading/loaders/sensitive_query_keys.h"

namespace avatar {

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The scheme before the first ":" (letters, digits, "+", "-", "."; a letter first), or
// nothing when the text has none.
std::optional<std::string_view> schemeOf(std::string_view text) {
  // A drive letter counts as a scheme too: "C:\rigs\a.zip" gives "C", which is how redactUri comes
  // to send Windows paths to pathForm.
  std::size_t colon = text.find(':');
  if (colon == 0 || colon == std::string_view::npos || !isAsciiLetter(text[0])) return std::nullopt;
  for (char c : text.substr(0, colon))
    if (!isAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return std::nullopt;
  return text.substr(0, colon);
}

// Looks at the first four characters only, so "https" passes as well as "http". Setting bit 0x20
// folds ASCII capitals to small letters.
bool isHttpScheme(std::string_view scheme) {
  if (scheme.size() < 4) return false;
  for (std::size_t i = 0; i < 4; ++i)
    if ((scheme[i] | 0x20) != "http"[i]) return false;
  return true;
}

std::string quoted(std::string_view text) {
  std::string result = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') result += '\\';
    result += c;
  }
  return result + '"';
}

// The root (a drive letter with its colon and the separators after it), "..." for
// whatever lies between, and the last component, quoted.
std::string pathForm(std::string_view text) {
  std::size_t rootEnd = 0;
  if (text.size() >= 2 && text[1] == ':' && isAsciiLetter(text[0])) {
    rootEnd = 2;
    while (rootEnd < text.size() && isSeparator(text[rootEnd])) ++rootEnd;
  }
  std::string_view root = text.substr(0, rootEnd);
  std::size_t lastSeparator = text.find_last_of("/\\");
  // A last separator that belongs to the root ends no folder name: in "C:\a.zip" it lies at 2,
  // before rootEnd 3, so the last component starts at 3.
  std::size_t lastStart = lastSeparator == std::string_view::npos || lastSeparator < rootEnd ? rootEnd
                                                                                             : lastSeparator + 1;
  bool hasParent = lastStart > 0;

  std::string result(root);
  // The root brings its own separator, so one is added only after something follows it.
  // "C:\data\rigs\a.zip" becomes C:\...\a.zip here, and quoted then doubles each backslash.
  auto join = [&](std::string_view piece) {
    if (!result.empty() && result != root) result += '\\';
    result += piece;
  };
  if (hasParent) join("...");
  join(text.substr(lastStart));
  return quoted(result);
}

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextDeleter {
  void operator()(char* text) const { curl_free(text); }
};

// A part the URL lacks makes curl_url_get fail and reads as an empty string, so callers test for
// empty. The text is copied into the result before the deleter gives the buffer back to libcurl.
std::string urlPart(CURLU* url, CURLUPart part) {
  char* raw = nullptr;
  if (curl_url_get(url, part, &raw, 0) != CURLUE_OK || raw == nullptr) return {};
  std::unique_ptr<char, CurlTextDeleter> text(raw);
  return text.get();
}

// Pieces without a name are dropped and a name without "=" gains one: with ordinary keys, "a=1&&b"
// comes out as "?a=1&b=". A masked value keeps its length.
void appendQuery(std::string& result, std::string_view query) {
  bool first = true;
  while (true) {
    std::size_t end = query.find('&');
    std::string_view pair = query.substr(0, end);
    std::size_t equals = pair.find('=');
    std::string_view name = pair.substr(0, equals);
    std::string_view value = equals == std::string_view::npos ? std::string_view{} : pair.substr(equals + 1);
    if (!name.empty()) {
      result += first ? '?' : '&';
      first = false;
      result.append(name).append("=");
      if (isSensitiveQueryKey(name))
        result.append(value.size(), 'x');
      else
        result.append(value);
    }
    if (end == std::string_view::npos) break;
    query.remove_prefix(end + 1);
  }
}

// The password is never asked for, so it does not reach the result; a user "bob" shows as "xxx".
std::optional<std::string> rebuiltHttpUri(std::string_view text) {
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) return std::nullopt;
  // With these flags dot segments in the path stay as written, and neither a space nor a scheme
  // unknown to libcurl makes the parse fail.
  const unsigned flags = CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS | CURLU_ALLOW_SPACE;
  if (curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), flags) != CURLUE_OK) return std::nullopt;

  std::string result = urlPart(url.get(), CURLUPART_SCHEME) + ":";
  std::string host = urlPart(url.get(), CURLUPART_HOST);
  std::string user = urlPart(url.get(), CURLUPART_USER);
  std::string port = urlPart(url.get(), CURLUPART_PORT);
  if (!host.empty() || !user.empty()) {
    result += "//";
    if (!user.empty()) result.append(user.size(), 'x').append("@");
    result += host;
    if (!port.empty() && port != "0") result += ":" + port;
  }
  result += urlPart(url.get(), CURLUPART_PATH);
  std::string query = urlPart(url.get(), CURLUPART_QUERY);
  if (!query.empty()) appendQuery(result, query);
  std::string fragment = urlPart(url.get(), CURLUPART_FRAGMENT);
  if (!fragment.empty()) result += "#" + fragment;
  return result;
}

}  // namespace

std::string redactUri(std::string_view uri) {
  std::optional<std::string_view> scheme = schemeOf(uri);
  if (!scheme) return std::string(uri);
  if (!isHttpScheme(*scheme)) return pathForm(uri);
  std::optional<std::string> rebuilt = rebuiltHttpUri(uri);
  return rebuilt ? *rebuilt : std::string(uri);
}

}  // namespace avatar
