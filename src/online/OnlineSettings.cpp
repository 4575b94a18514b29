#include "online/OnlineSettings.h"

#include "engine/core/JsonReader.h"

engine::Result<OnlineSettings> OnlineSettings::Load(std::filesystem::path const& file)
{
    OnlineSettings settings;
    nlohmann::json const json = TRY(engine::LoadJsonFile(file));
    engine::JsonNode const root(json, file.string());
    TRY_VOID(root.ExpectObject({ "notes", "server", "analytics" }));
    if (auto server = root.Find("server")) {
        TRY_VOID(server->ExpectObject({ "url", "caFile", "requestTimeout", "startWait" }));
        settings.serverUrl = TRY(server->String("url", settings.serverUrl, engine::EmptyText::Allow));
        if (auto const problem = CheckServerUrl(settings.serverUrl))
            return server->Member("url").Value().Fail(*problem);
        settings.caFile = TRY(server->String("caFile", "", engine::EmptyText::Allow));
        settings.requestTimeout = TRY(server->Number("requestTimeout", engine::NumberRange::Between(0.5, 300), settings.requestTimeout));
        settings.startWait = TRY(server->Number("startWait", engine::NumberRange::Between(0, 30), settings.startWait));
    }
    if (auto analytics = root.Find("analytics")) {
        TRY_VOID(analytics->ExpectObject({ "batch", "retryMin", "retryMax", "queueLimit" }));
        settings.analyticsBatch = TRY(analytics->Integer<int>("batch", 1, 500, settings.analyticsBatch));
        settings.analyticsRetryMin =
            TRY(analytics->Number("retryMin", engine::NumberRange::Between(0.1, 3600), settings.analyticsRetryMin));
        settings.analyticsRetryMax =
            TRY(analytics->Number("retryMax", engine::NumberRange::Between(settings.analyticsRetryMin, 86400), settings.analyticsRetryMax));
        settings.analyticsQueueLimit = TRY(analytics->Integer<size_t>("queueLimit", 100, 10000000, settings.analyticsQueueLimit));
    }
    return settings;
}

std::optional<std::string> OnlineSettings::CheckServerUrl(std::string const& url)
{
    if (url.empty())
        return std::nullopt;
    auto const scheme = url.find("://");
    if (scheme == std::string::npos || (url.substr(0, scheme) != "http" && url.substr(0, scheme) != "https"))
        return "expected an http:// or https:// address, got '" + url + "'";
    if (url.size() == scheme + 3 || url.find('/', scheme + 3) != std::string::npos)
        return "expected scheme, host and port only (no path), got '" + url + "'";
    for (char const c : url)
        if (static_cast<unsigned char>(c) <= ' ')
            return "the address has blanks or control characters";
    return std::nullopt;
}
