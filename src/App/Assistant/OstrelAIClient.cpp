// SPDX-License-Identifier: MIT
#include "App/Assistant/OstrelAIClient.hpp"

#include "App/Session/QtConvert.hpp"
#include "Platform/Defaults.hpp"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

namespace {

// The failure code for an unusable assistant address, the "2 for the address" of Outcome::code.
constexpr int kAddressCode = 2;

OstrelAI::Error addressError(std::string text) {
    return OstrelAI::Error{std::string(OstrelAI::kDomain), kAddressCode, std::move(text)};
}

// Carries the engine error's domain and code over unchanged, so a caller sees the same numbers the
// engine produced.
OstrelAIClient::Outcome outcomeOf(const OstrelAI::Error& error) {
    return {false, toQString(error.description), toQString(error.domain), error.code};
}

bool isLoopback(const QString& host) {
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

// An HTTP answer, even a refusal, is read; anything else is the transport's failure.
bool isHttpAnswer(const QNetworkReply& reply) {
    // Without a status code attribute, no HTTP response arrived at all.
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) return false;
    const int error = reply.error();
    // Qt reports HTTP 4xx statuses in the content-error range and 5xx statuses in the server-error
    // range. These still carry the server's body, so they count as answers and reach parseReply
    // with their status. Connection, proxy and protocol errors do not.
    return error == QNetworkReply::NoError ||
           (error >= QNetworkReply::ContentAccessDenied &&
            error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError &&
            error <= QNetworkReply::UnknownServerError);
}

// Why the client itself ended a transfer.
enum class Stop { none, timedOut, tooLarge };

OstrelAIClient::Outcome transportFailure(const QNetworkReply& reply, Stop stop) {
    // The limit is shown in whole MiB by integer division. The failure uses the OstrelAI domain
    // and kReplyTooLargeCode.
    if (stop == Stop::tooLarge)
        return {false,
                QStringLiteral("The assistant's reply was larger than %1 MiB and was not read.")
                    .arg(OstrelAI::kMaxReplyBytes / (1024 * 1024)),
                toQString(OstrelAI::kDomain), OstrelAI::kReplyTooLargeCode};
    // The client's own timer ends the transfer with abort(), which Qt reports as
    // OperationCanceledError, not TimeoutError. That is why the stop reason is checked alongside
    // Qt's code.
    const bool timedOut = stop == Stop::timedOut || reply.error() == QNetworkReply::TimeoutError;
    return {false, timedOut ? QStringLiteral("The request timed out.") : reply.errorString(),
            QStringLiteral("QtNetwork"), static_cast<int>(reply.error())};
}

} // namespace

// The general manager is a child of the client. The loopback manager is made only when a
// plain-http address is first used.
OstrelAIClient::OstrelAIClient(DefaultsStore& defaults, QObject* parent)
    : QObject(parent)
    , defaults_(defaults)
    , network_(new QNetworkAccessManager(this)) {}

OstrelAIClient::~OstrelAIClient() = default;

namespace {
OstrelAIClient* sharedOverride = nullptr;
}

// An override set through setShared wins. Otherwise one heap instance is created on the first call
// and never deleted.
OstrelAIClient& OstrelAIClient::shared() {
    if (sharedOverride) return *sharedOverride;
    static OstrelAIClient* instance = new OstrelAIClient(Defaults::standard());
    return *instance;
}

void OstrelAIClient::setShared(OstrelAIClient* client) {
    sharedOverride = client;
}

std::variant<QUrl, OstrelAI::Error> OstrelAIClient::endpoint(const std::string& base) {
    // StrictMode makes malformed text fail isValid instead of being quietly repaired.
    const QUrl url(toQString(base), QUrl::StrictMode);
    const QString scheme = url.scheme();
    // A query or fragment is refused because the completions path is appended to the base's path.
    if (!url.isValid() || (scheme != "https" && scheme != "http") || url.host().isEmpty() ||
        url.hasQuery() || url.hasFragment())
        return addressError("The assistant address \"" + base +
                            "\" is not an http or https address.");
    if (scheme == "http" && !isLoopback(url.host()))
        return addressError("The assistant address \"" + base +
                            "\" must use https: plain http is only allowed to this computer "
                            "(127.0.0.1 or ::1).");
    QUrl full = url;
    QString path = url.path();
    while (path.endsWith('/'))
        path.chop(1);
    full.setPath(path + toQString(OstrelAI::kCompletionsPath));
    return full;
}

std::variant<QUrl, OstrelAI::Error> OstrelAIClient::endpoint(const DefaultsStore& defaults) {
    const auto base = defaults.string(kEndpointKey);
    // Only an absent or empty setting falls back to kDefaultBase. A set but unusable value fails
    // with code 2 instead.
    return endpoint(base && !base->empty() ? *base : std::string(OstrelAI::kDefaultBase));
}

QNetworkAccessManager& OstrelAIClient::networkFor(const QUrl& url) {
    // https goes through the general manager with its usual proxy handling.
    if (url.scheme() == "https") return *network_;
    // A proxy would carry the key in the clear beyond this computer.
    if (!loopback_) {
        // Created once, as a child of the client, with proxies turned off.
        loopback_ = new QNetworkAccessManager(this);
        loopback_->setProxy(QNetworkProxy::NoProxy);
    }
    return *loopback_;
}

void OstrelAIClient::complete(const QString& prompt, const QString& context, const QString& key,
                              QObject* receiver, std::function<void(Outcome)> done) {
    // A refusal still runs `done` through a zero-delay timer on `receiver`. That keeps the promise
    // of a later loop turn, and nothing runs if `receiver` is destroyed first.
    const auto refuse = [&](const OstrelAI::Error& error) {
        QTimer::singleShot(0, receiver, [done, outcome = outcomeOf(error)] { done(outcome); });
    };
    const auto built = OstrelAI::buildRequest(toStd(prompt), toStd(context), toStd(key));
    // The key is checked before the address, so a bad key is reported even when the address is
    // also unusable.
    if (const auto* error = std::get_if<OstrelAI::Error>(&built)) return refuse(*error);
    const auto address = endpoint(defaults_);
    if (const auto* error = std::get_if<OstrelAI::Error>(&address)) return refuse(*error);

    // Both variants are known to hold values here, since either error returned above.
    const auto& request = std::get<OstrelAI::Request>(built);
    const QUrl& url = std::get<QUrl>(address);
    QNetworkRequest outgoing(url);
    for (const auto& [name, value] : request.headers)
        outgoing.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    // Following a redirect would hand the key to wherever it points, over any scheme.
    outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::ManualRedirectPolicy);

    QNetworkReply* reply =
        networkFor(url).sendCustomRequest(outgoing, QByteArray::fromStdString(request.method),
                                          QByteArray::fromStdString(request.body));
    // Owned by the receiver, so closing the panel abandons the transfer.
    reply->setParent(receiver);
    struct Reading {
        QByteArray body;
        Stop stop = Stop::none;
    };
    // The shared state lives on the heap because three handlers use it: the timer, readyRead and
    // finished.
    const auto reading = std::make_shared<Reading>();
    const auto stop = [reply, reading](Stop why) {
        // Only the first stop counts, and none applies once the reply has finished, so a late
        // timer cannot mark a completed answer. Clearing the body frees what was buffered.
        if (reading->stop != Stop::none || reply->isFinished()) return;
        reading->stop = why;
        reading->body.clear();
        reply->abort();
    };
    // Counted from the send: a server that trickles a byte at a time still runs out.
    QTimer::singleShot(timeoutMs_, reply, [stop] { stop(Stop::timedOut); });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, reading, stop] {
        if (reading->stop != Stop::none) return;
        // This reads at most one byte past the limit, which tells "exactly at the limit" from
        // "over". Example: with a limit of 100 and 60 bytes held, up to 41 bytes are read; if all
        // 41 arrive, the body holds 101 bytes and the transfer stops.
        reading->body += reply->read(OstrelAI::kMaxReplyBytes + 1 - reading->body.size());
        if (reading->body.size() > OstrelAI::kMaxReplyBytes) stop(Stop::tooLarge);
    });
    // The context is `receiver`, so `done` is never run after the receiver is destroyed. `done` is
    // moved into this handler, which runs at most once.
    connect(reply, &QNetworkReply::finished, receiver, [reply, reading, done = std::move(done)] {
        // deleteLater keeps the reply valid for the rest of this handler.
        reply->deleteLater();
        if (reading->stop == Stop::none) {
            // This drains bytes still buffered after the last readyRead, under the same
            // one-byte-over cap.
            reading->body += reply->read(OstrelAI::kMaxReplyBytes + 1 - reading->body.size());
            if (reading->body.size() > OstrelAI::kMaxReplyBytes) reading->stop = Stop::tooLarge;
        }
        if (reading->stop != Stop::none || !isHttpAnswer(*reply))
            return done(transportFailure(*reply, reading->stop));
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // parseReply receives the HTTP status along with the body, so non-success statuses are
        // turned into failures there.
        const auto parsed = OstrelAI::parseReply(status, reading->body.toStdString());
        if (const auto* error = std::get_if<OstrelAI::Error>(&parsed))
            return done(outcomeOf(*error));
        // On success the domain is empty and the code is 0.
        done({true, toQString(std::get<std::string>(parsed)), {}, 0});
    });
}
