/*
 * Sends one plain-text mail over SMTP through libcurl. It validates sender, recipients and
 * subject, builds a MIME message with a single text part, and uploads it to the given server or to
 * port 25 on the local host. A process-wide mutex serialises sending with setting the login, so
 * the stored user and password are read under the same lock that guards their writes. The SMTP
 * dialogue is logged with login lines masked. Every failure is logged and returned as -1, success
 * as 0.
 */
#include <orvane/EMail.h>

#include <orvane/CLog.h>
#include <orvane/DebugOutput.h>

#include <curl/curl.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orvane {

namespace {

// The mailer's connection state and the login are process-wide: one mail at a time.
std::mutex mailLock;
std::string loginUser;
std::string loginPassword;
const char kHeloDomain[] = "kavrinlite.local";

[[gnu::format(printf, 2, 3)]] void MailLog(int level, const char* format, ...) {
  char text[16384];
  va_list args;
  va_start(args, format);
  // Texts longer than 16383 characters are cut.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  const std::string line = std::string("Mail error: ") + text;
  WriteToLog(level, line.c_str());
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

std::string Trim(const std::string& text) {
  // Only spaces and tabs are trimmed, not line ends.
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> SplitRecipients(const std::string& list) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    // Example: " a@x , ,b@y" yields "a@x" and "b@y"; empty pieces are dropped.
    const std::string one = Trim(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!one.empty()) out.push_back(one);
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

// Lone LF becomes CRLF, as SMTP wants.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Example: "a\nb\r\nc" becomes "a\r\nb\r\nc"; an existing CRLF is left as it is.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

std::string Compose(const std::string& sender, const std::string& recipients, const std::string& subject,
                    const std::string& text) {
  char date[64];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S %z", &local);
  // The boundary depends only on the current second, and the text is not checked for containing
  // it.
  const std::string boundary = "=_kavrin_" + std::to_string(now);
  // The To header carries the caller's list as given, untrimmed. Apart from line ends, the 8bit
  // encoding passes the text through unchanged.
  return "Date: " + std::string(date) + "\r\nFrom: " + sender + "\r\nTo: " + recipients + "\r\nSubject: " + subject +
         "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n--" + boundary +
         "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Disposition: inline\r\n"
         "Content-Transfer-Encoding: 8bit\r\n\r\n" +
         WithCrLf(text) + "\r\n--" + boundary + "--\r\n";
}

struct Upload {
  std::string data;
  std::size_t sent = 0;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  // Copies at most what libcurl's buffer holds; returning 0 once everything is sent ends the
  // upload.
  const std::size_t n = std::min(size * count, upload->data.size() - upload->sent);
  std::memcpy(buffer, upload->data.data() + upload->sent, n);
  upload->sent += n;
  return n;
}

struct Dialogue {
  bool inAuth = false;  // between AUTH and the server's verdict every line we send carries the secret
  bool quitAccepted = false;
  bool quitSent = false;
};

// Logs each line of the dialogue, the lines of a login hidden.
int LogDialogue(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  // Other kinds, such as the message body, are not logged; libcurl expects 0 back.
  if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT && type != CURLINFO_TEXT) return 0;
  auto* d = static_cast<Dialogue*>(user);
  std::string text(data, size);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (type == CURLINFO_HEADER_OUT) {
    if (text.rfind("AUTH", 0) == 0) d->inAuth = true;
    if (text.rfind("QUIT", 0) == 0) d->quitSent = true;
    // An AUTH line keeps its first two words, so the mechanism shows; every later line until the
    // verdict is replaced whole.
    if (d->inAuth) text = text.rfind("AUTH", 0) == 0 ? text.substr(0, text.find(' ', 5)) + " <hidden>" : "<hidden>";
  } else if (type == CURLINFO_HEADER_IN) {
    // A reply starting with 2 or 5 ends the login, whether it succeeded or not; a 3xx challenge
    // keeps the hiding on.
    if (d->inAuth && !text.empty() && (text[0] == '2' || text[0] == '5')) d->inAuth = false;
    if (d->quitSent && !text.empty() && (text[0] == '1' || text[0] == '2' || text.rfind("3", 0) == 0))
      d->quitAccepted = true;
  }
  MailLog(3, "%s", text.c_str());
  return 0;
}

}  // namespace

void SetEMailLogin(const char* user, const char* password) {
  std::lock_guard<std::mutex> lock(mailLock);
  loginUser = user ? user : "";
  loginPassword = password ? password : "";
}

int SendEMail(const char* server, const char* sender, const char* recipients, const char* subject,
              const char* text) {
  std::lock_guard<std::mutex> lock(mailLock);
  const std::string from = sender ? sender : "";
  const std::string to = recipients ? recipients : "";
  const std::string title = subject ? subject : "";
  // All checks run before any network work, so a bad address never opens a connection.
  const std::vector<std::string> list = SplitRecipients(to);
  if (list.empty()) {
    MailLog(0, "No To address/es specified");
    return -1;
  }
  if (Trim(from).empty()) {
    MailLog(0, "No From address specified");
    return -1;
  }
  // A line break would let the caller's text add headers or SMTP commands.
  if (HasLineBreak(from) || HasLineBreak(to) || HasLineBreak(title)) {
    MailLog(0, "Line break in the sender, recipients or subject refused");
    return -1;
  }
  static std::once_flag curlStarted;
  std::call_once(curlStarted, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::string host = server && *server ? server : "127.0.0.1";
  // A server given without a colon gets the default SMTP port.
  if (host.find(':') == std::string::npos) host += ":25";
  // libcurl sends the URL's path as the name in EHLO or HELO.
  const std::string url = "smtp://" + host + "/" + kHeloDomain;
  Upload upload{Compose(Trim(from), to, title, text ? text : "")};
  curl_slist* rcpt = nullptr;
  // The brackets are added here, so recipients must be bare addresses. libcurl only keeps a
  // pointer to this list, and rcptOwner outlives the transfer.
  for (const std::string& r : list) rcpt = curl_slist_append(rcpt, ("<" + r + ">").c_str());
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> rcptOwner(rcpt, &curl_slist_free_all);
  Dialogue dialogue;
  char error[CURL_ERROR_SIZE] = {};
  // Declared after what its callbacks use, so that its cleanup (which may
  // still talk to the server) runs first.
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) {
    MailLog(0, "Cannot start the mailer");
    return -1;
  }
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, ("<" + Trim(from) + ">").c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
  // TLS is used when the server offers it; otherwise the mail goes unencrypted.
  curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadUpload);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 120L);
  // Keeps libcurl from using signals for timeouts, which matters when several threads run.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // The connection ends (with QUIT) inside the transfer.
  curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, LogDialogue);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &dialogue);
  if (!loginUser.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, loginUser.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, loginPassword.c_str());
  }
  const CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) {
    // Logs libcurl's detailed message when the error buffer has one, and the code's generic text
    // otherwise.
    MailLog(0, "%s", error[0] ? error : curl_easy_strerror(rc));
    return -1;
  }
  return 0;
}

}  // namespace orvane
