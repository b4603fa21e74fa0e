/*
 * Runs HTTP transfers on one thread through a curl multi handle. submit queues a request under the
 * mutex and wakes the thread; each pass of run turns queued entries into Transfers, lets curl move
 * them on, and publishes the finished ones through finish. The mutex guards the queue and the stop
 * flag, while the active transfers belong to the worker thread. A request's fields must be
 * complete before finish sets its done flag, since other threads may read them from then on.
 */
#include "engine/web/web_worker.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <mutex>

namespace engine {

namespace {

std::once_flag curlReady;

// The reason phrases of the statuses a server sends without one (HTTP/2
// carries none).
const char* standardReason(long status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 413:
      return "Payload Too Large";
    case 415:
      return "Unsupported Media Type";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    default:
      return "";
  }
}

std::string trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return std::string(text);
}

// At least 1 ms, because curl reads a timeout of 0 as no limit or its own default: 0.0004 s would
// truncate to 0 and becomes 1.
long milliseconds(float seconds) { return std::max(1L, static_cast<long>(seconds * 1000.0f)); }

}  // namespace

// One request while curl works on it. curl keeps raw pointers to this object, its post body and
// its error buffer, so it must stay at one address until its easy handle is gone.
struct WebWorker::Transfer {
  std::shared_ptr<WebRequest> request;
  std::string postBody;
  std::string reason;  // of the last status line
  std::size_t maxBody = 0;
  bool overCap = false;
  CURL* easy = nullptr;
  std::array<char, CURL_ERROR_SIZE> errorText{};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
  }

  static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    const std::size_t bytes = size * count;
    // Landing exactly on the cap is allowed: with a cap of 10 and 6 bytes held, 4 more pass and 5
    // end the transfer.
    if (t.request->body_.size() + bytes > t.maxBody) {
      t.overCap = true;
      return 0;  // ends the transfer
    }
    t.request->body_.append(data, bytes);
    return bytes;
  }

  // Keeps the reason phrase of the status line ("HTTP/1.1 500 Internal
  // Server Error"); a redirect's later status line replaces it.
  static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
      // In "HTTP/1.1 500 Internal Server Error" the spaces sit at 8 and 12, so the reason starts
      // at 13; trimming drops the line end.
      const std::size_t code = line.find(' ');
      const std::size_t reason = code == std::string_view::npos ? code : line.find(' ', code + 1);
      t.reason = reason == std::string_view::npos ? std::string() : trimmed(line.substr(reason + 1));
      // Bytes from an earlier response must neither mix with this one's nor count against the cap.
      t.request->body_.clear();
    }
    return size * count;
  }
};

WebWorker::WebWorker(const WebClientSettings& settings) : settings_(settings) {
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
  thread_ = std::thread([this] { run(); });
}

WebWorker::~WebWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  // run cancels what is left before it returns, so no easy handle is still attached when the multi
  // handle is freed.
  thread_.join();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void WebWorker::submit(std::shared_ptr<WebRequest> request, std::string postBody, bool isPost) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(request), std::move(postBody), isPost});
  }
  // Cuts the poll in run short; without it a new request could wait up to a second.
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void WebWorker::fail(WebRequest& request, std::string error) {
  request.error_ = std::move(error);
  finish(request);
}

void WebWorker::finish(WebRequest& request) {
  // Release pairs with the acquire in done(), making the fields written before it visible. The
  // listener runs after, so it already sees done() true.
  request.done_.store(true, std::memory_order_release);
  if (request.onDone_) request.onDone_(request);
}

void WebWorker::run() {
  auto* multi = static_cast<CURLM*>(multi_);
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
    }
    startQueued();
    int running = 0;
    curl_multi_perform(multi, &running);
    finishDone();
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  cancelAll();
}

void WebWorker::startQueued() {
  std::vector<Submitted> taken;
  {
    std::lock_guard lock(mutex_);
    // Swapping keeps the lock short, and a listener called by fail below runs without it.
    taken.swap(queue_);
  }
  for (Submitted& submitted : taken) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(submitted.request);
    transfer->postBody = std::move(submitted.postBody);
    transfer->maxBody = settings_.maxBodyBytes;
    CURL* easy = curl_easy_init();
    if (!easy) {
      fail(*transfer->request, "the web client could not start a request");
      continue;
    }
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, transfer->request->url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(settings_.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(settings_.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "HeavyHaul");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText.data());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (submitted.isPost) {
      // curl does not copy this body, which is why the Transfer owns it.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->postBody.c_str());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->postBody.size()));
    }
    curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
    active_.push_back(std::move(transfer));
  }
}

void WebWorker::finishDone() {
  auto* multi = static_cast<CURLM*>(multi_);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    WebRequest& request = *transfer->request;
    long status = 0;
    curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
    request.status_ = status;
    // Checked first, as a transfer cut off at the cap also ends with a curl error.
    if (transfer->overCap) {
      request.body_.clear();
      request.error_ = "the answer is larger than " + std::to_string(settings_.maxBodyBytes) + " bytes";
    } else if (message->data.result != CURLE_OK) {
      request.error_ = transfer->errorText[0] ? std::string(transfer->errorText.data())
                                              : std::string(curl_easy_strerror(message->data.result));
    } else if (status >= 400) {
      // A 404 without a reason gives "404 Not Found"; 418, which is not in the table, gives just
      // "418".
      const std::string reason = transfer->reason.empty() ? standardReason(status) : transfer->reason;
      request.error_ = reason.empty() ? std::to_string(status) : std::to_string(status) + " " + reason;
    }
    // The order matters: the easy handle leaves the multi handle before the Transfer's destructor
    // cleans it up, and finish comes before the erase because `request` is reached through the
    // Transfer. The message is not read after the removal, which invalidates it.
    curl_multi_remove_handle(multi, message->easy_handle);
    finish(request);
    std::erase_if(active_, [&](const std::unique_ptr<Transfer>& t) { return t.get() == transfer; });
  }
}

void WebWorker::cancelAll() {
  for (auto& transfer : active_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
    fail(*transfer->request, "cancelled");
  }
  active_.clear();
  std::lock_guard lock(mutex_);
  for (Submitted& submitted : queue_) fail(*submitted.request, "cancelled");
  queue_.clear();
}

}  // namespace engine
