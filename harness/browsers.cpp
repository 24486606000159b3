#include "harness/browsers.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "harness/clock.h"
#include "harness/devtools_pipe.h"
#include "harness/marionette.h"
#include "harness/processes.h"

namespace harness {

namespace {

// Where a browser's own traffic goes if it tries any: the discard port of
// 127.0.0.1, where nothing listens. The page's server, on 127.0.0.1 too, is
// never reached through a proxy.
const char *const PROXY_HOST = "127.0.0.1";
const int PROXY_PORT = 9;

// Firefox's settings for a profile that shows one page and does nothing
// else: every service that would go to the network off or pointed nowhere.
const char *const FIREFOX_PREFS = R"(// Written by the tests' harness for a profile of one run.
// First-run, welcome and what's-new pages; the default-browser question.
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("startup.homepage_welcome_url", "");
user_pref("startup.homepage_welcome_url.additional", "");
user_pref("startup.homepage_override_url", "");
user_pref("browser.startup.firstrunSkipsHomepage", true);
user_pref("trailhead.firstrun.didSeeAboutWelcome", true);
user_pref("browser.uitour.enabled", false);
user_pref("browser.sessionstore.resume_from_crash", false);
user_pref("browser.tabs.warnOnClose", false);
user_pref("browser.translations.enable", false);
user_pref("browser.translations.automaticallyPopup", false);
user_pref("browser.ml.enable", false);
user_pref("browser.ml.chat.enabled", false);
user_pref("browser.vpn_promo.enabled", false);
// Updates of the browser, its add-ons, search engines and system add-ons.
user_pref("app.update.auto", false);
user_pref("app.update.checkInstallTime", false);
user_pref("app.update.disabledForTesting", true);
user_pref("extensions.update.enabled", false);
user_pref("extensions.update.autoUpdateDefault", false);
user_pref("extensions.getAddons.cache.enabled", false);
user_pref("extensions.getAddons.showPane", false);
user_pref("extensions.htmlaboutaddons.recommendations.enabled", false);
user_pref("extensions.systemAddon.update.enabled", false);
user_pref("extensions.systemAddon.update.url", "");
user_pref("extensions.blocklist.enabled", false);
user_pref("extensions.abuseReport.enabled", false);
user_pref("browser.search.update", false);
user_pref("browser.search.suggest.enabled", false);
user_pref("browser.region.update.enabled", false);
user_pref("browser.region.network.url", "");
user_pref("media.gmp-manager.url", "");
user_pref("media.gmp-gmpopenh264.enabled", false);
user_pref("media.gmp-widevinecdm.enabled", false);
user_pref("media.eme.enabled", false);
// Remote settings, experiments and studies.
user_pref("services.settings.server", "data:,");
user_pref("app.normandy.enabled", false);
user_pref("app.normandy.api_url", "");
user_pref("app.shield.optoutstudies.enabled", false);
user_pref("messaging-system.rsexperimentloader.enabled", false);
user_pref("security.remote_settings.crlite_filters.enabled", false);
user_pref("security.remote_settings.intermediates.enabled", false);
// Telemetry, health reports and crash reports.
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("datareporting.policy.firstRunURL", "");
user_pref("datareporting.healthreport.uploadEnabled", false);
user_pref("datareporting.usage.uploadEnabled", false);
user_pref("toolkit.telemetry.enabled", false);
user_pref("toolkit.telemetry.unified", false);
user_pref("toolkit.telemetry.server", "data:,");
user_pref("toolkit.telemetry.archive.enabled", false);
user_pref("toolkit.telemetry.newProfilePing.enabled", false);
user_pref("toolkit.telemetry.shutdownPingSender.enabled", false);
user_pref("toolkit.telemetry.updatePing.enabled", false);
user_pref("toolkit.telemetry.bhrPing.enabled", false);
user_pref("toolkit.telemetry.firstShutdownPing.enabled", false);
user_pref("toolkit.coverage.opt-out", true);
user_pref("toolkit.coverage.endpoint.base", "");
user_pref("browser.ping-centre.telemetry", false);
user_pref("browser.newtabpage.activity-stream.feeds.telemetry", false);
user_pref("browser.newtabpage.activity-stream.telemetry", false);
user_pref("breakpad.reportURL", "");
user_pref("browser.tabs.crashReporting.sendReport", false);
user_pref("browser.crashReports.unsubmittedCheck.autoSubmit2", false);
// Safe browsing lists.
user_pref("browser.safebrowsing.malware.enabled", false);
user_pref("browser.safebrowsing.phishing.enabled", false);
user_pref("browser.safebrowsing.blockedURIs.enabled", false);
user_pref("browser.safebrowsing.downloads.enabled", false);
user_pref("browser.safebrowsing.downloads.remote.enabled", false);
user_pref("browser.safebrowsing.provider.google4.updateURL", "");
user_pref("browser.safebrowsing.provider.google.updateURL", "");
user_pref("browser.safebrowsing.provider.mozilla.updateURL", "");
// Captive portal and connectivity checks, push, accounts, geolocation.
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.connectivity-service.enabled", false);
user_pref("captivedetect.canonicalURL", "");
user_pref("dom.push.enabled", false);
user_pref("dom.push.connection.enabled", false);
user_pref("dom.push.serverURL", "");
user_pref("identity.fxaccounts.enabled", false);
user_pref("signon.management.page.breach-alerts.enabled", false);
user_pref("geo.enabled", false);
user_pref("geo.provider.network.url", "");
// Speculative connections, prefetching, DNS over HTTPS, OCSP.
user_pref("network.prefetch-next", false);
user_pref("network.dns.disablePrefetch", true);
user_pref("network.predictor.enabled", false);
user_pref("network.http.speculative-parallel-limit", 0);
user_pref("browser.urlbar.speculativeConnect.enabled", false);
user_pref("browser.places.speculativeConnect.enabled", false);
user_pref("network.trr.mode", 5);
user_pref("doh-rollout.disable-heuristics", true);
user_pref("security.OCSP.enabled", 0);
// The new tab page's stories, sponsored sites and suggestions.
user_pref("browser.newtabpage.enabled", false);
user_pref("browser.newtabpage.activity-stream.feeds.section.topstories", false);
user_pref("browser.newtabpage.activity-stream.feeds.topsites", false);
user_pref("browser.newtabpage.activity-stream.showSponsored", false);
user_pref("browser.newtabpage.activity-stream.showSponsoredTopSites", false);
user_pref("browser.newtabpage.activity-stream.default.sites", "");
user_pref("browser.topsites.contile.enabled", false);
user_pref("browser.urlbar.quicksuggest.enabled", false);
user_pref("browser.urlbar.suggest.quicksuggest.sponsored", false);
user_pref("browser.urlbar.suggest.quicksuggest.nonsponsored", false);
user_pref("browser.discovery.enabled", false);
user_pref("extensions.pocket.enabled", false);
// The page is served over plain http from 127.0.0.1.
user_pref("dom.security.https_first", false);
user_pref("dom.security.https_only_mode", false);
)";

// The narrowest window Firefox makes as it comes, in CSS pixels.
const int FIREFOX_MIN_WIDTH = 500;

// The rest of Firefox's settings: anything else to the proxy where nothing
// listens; 127.0.0.1 directly.
std::string firefoxProxyPrefs() {
    std::string prefs = "// Anything else to a proxy where nothing listens; 127.0.0.1 directly.\n"
                        "user_pref(\"network.proxy.type\", 1);\n";
    for (const char *kind : {"http", "ssl", "socks"})
        prefs += "user_pref(\"network.proxy." + std::string(kind) + "\", \"" + PROXY_HOST +
                 "\");\nuser_pref(\"network.proxy." + kind + "_port\", " +
                 std::to_string(PROXY_PORT) + ");\n";
    return prefs + "user_pref(\"network.proxy.socks_remote_dns\", true);\n"
                   "user_pref(\"network.proxy.no_proxies_on\", \"localhost, 127.0.0.1\");\n"
                   "user_pref(\"network.proxy.allow_hijacking_localhost\", false);\n";
}

// Epiphany's settings, in the GSettings key file its profile is given:
// no default-browser question, session restore, ad-block filter downloads,
// safe browsing or search suggestions; the window's place and size; and a
// proxy for what it tries anyway.
std::string epiphanySettings(int width, int height) {
    const std::string proxy =
        "host='" + std::string(PROXY_HOST) + "'\nport=" + std::to_string(PROXY_PORT) + "\n";
    return "[org/gnome/epiphany]\n"
           "ask-for-default=false\n"
           "restore-session-policy='never'\n"
           "content-filters=@as []\n"
           "use-google-search-suggestions=false\n"
           "[org/gnome/epiphany/web]\n"
           "enable-adblock=false\n"
           "enable-safe-browsing=false\n"
           "enable-itp=false\n"
           "enable-spell-checking=false\n"
           "enable-autosearch=false\n"
           "[org/gnome/epiphany/state]\n"
           "window-position=(0, 0)\n"
           "window-size=(" +
           std::to_string(width) + ", " + std::to_string(height) +
           ")\n"
           "[org/gnome/system/proxy]\n"
           "mode='manual'\n"
           "ignore-hosts=['localhost', '127.0.0.0/8']\n"
           "[org/gnome/system/proxy/http]\n" +
           proxy + "[org/gnome/system/proxy/https]\n" + proxy;
}

// The proxy for libraries that read it from the environment.
std::vector<std::string> proxyEnvironment() {
    const std::string proxy =
        "http://" + std::string(PROXY_HOST) + ":" + std::to_string(PROXY_PORT);
    return {"http_proxy=" + proxy,  "https_proxy=" + proxy,         "HTTP_PROXY=" + proxy,
            "HTTPS_PROXY=" + proxy, "no_proxy=localhost,127.0.0.1", "NO_PROXY=localhost,127.0.0.1"};
}

bool writeFile(const std::string &path, const std::string &text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path);
    out << text;
    return bool(out);
}

// Whatever a browser and the services its bus starts keep in the home
// directory (caches, settings, a downloads folder, accessibility files) goes
// to folders of the profile, which the caller removes: the user's own home
// is left as it was. No accessibility bus is started either.
std::vector<std::string> homeEnvironment(const std::string &profile) {
    const std::pair<const char *, const char *> homes[] = {{"HOME", "home"},
                                                           {"XDG_CONFIG_HOME", "config"},
                                                           {"XDG_DATA_HOME", "data"},
                                                           {"XDG_CACHE_HOME", "cache"},
                                                           {"XDG_STATE_HOME", "state"}};
    std::vector<std::string> env{"NO_AT_BRIDGE=1"};
    for (const auto &[name, folder] : homes) {
        std::filesystem::create_directories(profile + "/" + folder);
        env.push_back(std::string(name) + "=" + profile + "/" + folder);
    }
    return env;
}

// A message bus of the browser's own: Epiphany's web processes need a
// session bus, and Firefox would otherwise start one for the X display.
// Listens on a socket in `folder` whose name is chosen here, so that nothing
// has to be read from the daemon's output (which goes to `log`, like its
// errors). Returns its address once the socket is there, or "".
std::string startBus(BrowserProcesses &b, const std::string &folder, const std::string &log,
                     pid_t network, const std::string &profile) {
    std::filesystem::create_directories(folder);
    const std::string socket = folder + "/socket";
    Command command;
    command.argv = {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                    "--address=unix:path=" + socket};
    command.log = log;
    command.network = network;
    command.env = homeEnvironment(profile);
    b.bus = startTied(command);
    const double deadline = now() + 20;
    std::error_code error;
    while (b.bus > 0 && !std::filesystem::is_socket(socket, error)) {
        int status = 0;
        if (now() > deadline || waitpid(b.bus, &status, WNOHANG) != 0) {
            endGroup(b.bus);
            return "";
        }
        nap(0.02);
    }
    return b.bus > 0 ? "unix:path=" + socket : "";
}

// The scale as the browsers' options and settings write it: "2", "1.5".
std::string scaleText(double scale) {
    std::ostringstream text;
    text << scale;
    return text.str();
}

// The window's size in the browser's own units, which grow with the scale.
int scaled(int pixels, double scale) {
    return int(std::lround(pixels / scale));
}

std::vector<std::string> chromiumWords(const BrowserStart &s) {
    std::vector<std::string> words{
        "chromium", "--user-data-dir=" + s.profile,
        // Nothing but the page: no first-run pages, updates, sync or other
        // traffic of the browser's own.
        "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", "--disable-quic", "--disable-default-apps",
        "--password-store=basic", "--disable-client-side-phishing-detection",
        "--disable-domain-reliability", "--disable-breakpad", "--no-pings",
        "--disable-features=OptimizationHints,OptimizationGuideModelDownloading,"
        "OptimizationHintsFetching,OptimizationTargetPrediction,MediaRouter,Translate,"
        "AutofillServerCommunication,CertificateTransparencyComponentUpdater,"
        "NetworkTimeServiceQuerying",
        // What it still tries (its account and component update services)
        // goes to the closed port.
        "--proxy-server=" + std::string(PROXY_HOST) + ":" + std::to_string(PROXY_PORT),
        // WebGL drawn in software, as there is no GPU.
        "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
        // Frames and timers at full rate although no window manager says the
        // window is visible.
        "--disable-backgrounding-occluded-windows", "--disable-renderer-backgrounding",
        "--disable-background-timer-throttling", "--enable-logging=stderr", "--window-position=0,0",
        "--window-size=" + std::to_string(scaled(s.width, s.scale)) + "," +
            std::to_string(scaled(s.height, s.scale))};
    if (s.scale != 1) words.push_back("--force-device-scale-factor=" + scaleText(s.scale));
    // Chromium's sandbox refuses to run as root; without it the browser shows
    // a warning bar over the page unless told it is under test.
    if (geteuid() == 0) {
        words.push_back("--no-sandbox");
        words.push_back("--test-type");
    }
    if (!s.webgl) words.push_back("--disable-webgl");
    if (s.reducedMotion) words.push_back("--force-prefers-reduced-motion");
    // Blink's pointer types: 2 is coarse.
    if (s.coarsePointer)
        words.push_back("--blink-settings=primaryPointerType=2,availablePointerTypes=2");
    // The DevTools protocol on descriptors 3 and 4, for touch input.
    if (s.touch) words.push_back("--remote-debugging-pipe");
    // An application window: the page with no tabs or address bar.
    words.push_back("--app=" + s.address);
    return words;
}

} // namespace

const char *browserName(BrowserKind kind) {
    switch (kind) {
    case CHROMIUM: return "chromium";
    case FIREFOX: return "firefox";
    case EPIPHANY: return "epiphany";
    }
    return "";
}

bool browserCanTurnWebGLOff(BrowserKind kind) {
    return kind != EPIPHANY;
}

std::string browserWindowTitle(BrowserKind kind, const std::string &pageTitle) {
    return kind == FIREFOX ? pageTitle + " \xe2\x80\x94 Mozilla Firefox" : pageTitle;
}

bool browserCanScale(BrowserKind kind, double scale) {
    return scale > 0 && (kind != EPIPHANY || scale == std::round(scale));
}

bool browserCanBeCoarse(BrowserKind kind) {
    return kind != EPIPHANY;
}

bool startBrowser(BrowserProcesses &b, BrowserKind kind, const BrowserStart &s,
                  std::string &problem) {
    b.kind = kind;
    if (s.coarsePointer && !browserCanBeCoarse(kind)) {
        problem = std::string(browserName(kind)) + " cannot be started with a coarse pointer";
        return false;
    }
    if (!browserCanScale(kind, s.scale)) {
        problem = std::string(browserName(kind)) + " cannot be started at a scale of " +
                  scaleText(s.scale);
        return false;
    }
    if (!s.webgl && !browserCanTurnWebGLOff(kind)) {
        problem = std::string(browserName(kind)) + " cannot be started without WebGL";
        return false;
    }
    std::filesystem::create_directories(s.profile);
    Command command;
    command.log = s.log;
    command.network = s.network;
    command.env = proxyEnvironment();
    for (const std::string &home : homeEnvironment(s.profile))
        command.env.push_back(home);
    command.env.insert(command.env.end(), s.environment.begin(), s.environment.end());
    b.network = s.network;
    int childEnds[2] = {-1, -1};
    if (kind == CHROMIUM) {
        command.argv = chromiumWords(s);
        if (s.touch && !(b.devtools = makeDevToolsPipe(childEnds))) {
            problem = "no pipes for Chromium's DevTools protocol";
            return false;
        }
        if (s.touch) command.inherit = {{childEnds[0], 3}, {childEnds[1], 4}};
    } else {
        const std::string bus =
            startBus(b, s.profile + "/bus", s.log + ".bus", s.network, s.profile);
        if (bus.empty()) {
            problem =
                "no session bus for " + std::string(browserName(kind)) + " (see " + s.log + ".bus)";
            return false;
        }
        command.env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus);
        command.env.push_back("GDK_BACKEND=x11");
        // No virtual file systems: nothing more is started on the bus (nor,
        // with NO_AT_BRIDGE above, an accessibility bus).
        command.env.push_back("GIO_USE_VFS=local");
    }
    if (kind == FIREFOX) {
        const std::string profile = s.profile + "/firefox";
        // The window's place and size, as Firefox keeps them between runs:
        // its size in CSS pixels.
        const int width = scaled(s.width, s.scale), height = scaled(s.height, s.scale);
        const std::string size = "{\"chrome://browser/content/browser.xhtml\":{\"main-window\":{"
                                 "\"screenX\":\"0\",\"screenY\":\"0\",\"width\":\"" +
                                 std::to_string(width) + "\",\"height\":\"" +
                                 std::to_string(height) + "\",\"sizemode\":\"normal\"}}}";
        std::string prefs = std::string(FIREFOX_PREFS) + firefoxProxyPrefs() +
                            (s.webgl ? ""
                                     : "// This run shows a browser without "
                                       "WebGL.\nuser_pref(\"webgl.disabled\", true);\n");
        if (s.scale != 1)
            prefs += "// A screen of this many device pixels per CSS pixel.\n"
                     "user_pref(\"layout.css.devPixelsPerPx\", \"" +
                     scaleText(s.scale) + "\");\n";
        if (s.coarsePointer)
            prefs += "// A finger as the only pointer (1: coarse).\n"
                     "user_pref(\"ui.primaryPointerCapabilities\", 1);\n"
                     "user_pref(\"ui.allPointerCapabilities\", 1);\n";
        if (s.reducedMotion)
            prefs += "// Less motion.\nuser_pref(\"ui.prefersReducedMotion\", 1);\n";
        if (s.touch) {
            b.marionettePort = marionettePort(s.network);
            prefs += "// Marionette, for touch input.\nuser_pref(\"marionette.port\", " +
                     std::to_string(b.marionettePort) + ");\n";
        }
        // Firefox keeps its window at least 500 CSS pixels wide (the
        // --window-min-width of its style sheets); a narrower one, as on a
        // phone, with that minimum lifted by a style sheet of the profile's.
        const bool narrow = width < FIREFOX_MIN_WIDTH;
        if (narrow)
            prefs += "// The profile's userChrome.css, for a window narrower than usual.\n"
                     "user_pref(\"toolkit.legacyUserProfileCustomizations.stylesheets\", true);\n";
        if (!writeFile(profile + "/user.js", prefs) ||
            !writeFile(profile + "/xulstore.json", size) ||
            (narrow && !writeFile(profile + "/chrome/userChrome.css",
                                  ":root { --window-min-width: 0px !important; }\n"))) {
            problem = "cannot write Firefox's profile in " + profile;
            stopBrowser(b);
            return false;
        }
        command.env.push_back("MOZ_ENABLE_WAYLAND=0");
        command.env.push_back("MOZ_CRASHREPORTER_DISABLE=1");
        // Without it, Firefox ignores services.settings.server and asks
        // Mozilla's remote settings server.
        command.env.push_back("MOZ_REMOTE_SETTINGS_DEVTOOLS=1");
        command.argv = {"firefox-esr", "-profile",      profile,
                        "-no-remote",  "-new-instance", s.address};
        if (s.touch) command.argv.insert(command.argv.end() - 1, "--marionette");
    } else if (kind == EPIPHANY) {
        // Epiphany reads its settings from the profile (XDG_CONFIG_HOME).
        const std::string config = s.profile + "/config";
        if (!writeFile(config + "/glib-2.0/settings/keyfile",
                       epiphanySettings(scaled(s.width, s.scale), scaled(s.height, s.scale)))) {
            problem = "cannot write Epiphany's settings in " + config;
            stopBrowser(b);
            return false;
        }
        // GTK's setting for less motion, which WebKit gives its pages.
        if (s.reducedMotion && !writeFile(config + "/gtk-3.0/settings.ini",
                                          "[Settings]\ngtk-enable-animations=false\n")) {
            problem = "cannot write GTK's settings in " + config;
            stopBrowser(b);
            return false;
        }
        command.env.push_back("GSETTINGS_BACKEND=keyfile");
        // WebKit's web processes run in a bubblewrap sandbox, which a
        // container cannot give them.
        command.env.push_back("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1");
        // GTK's window scale, which WebKit takes as the device pixel ratio.
        if (s.scale != 1) command.env.push_back("GDK_SCALE=" + scaleText(s.scale));
        command.argv = {"epiphany", "--private-instance", "--profile=" + s.profile + "/epiphany",
                        s.address};
    }
    b.browser = startTied(command);
    for (int end : childEnds)
        if (end >= 0) close(end);
    if (b.browser > 0 && b.devtools) startReadingDevTools(*b.devtools);
    if (b.browser > 0) return true;
    problem = "cannot start " + command.argv[0];
    stopBrowser(b);
    return false;
}

void stopBrowser(BrowserProcesses &b) {
    endGroup(b.browser);
    endGroup(b.bus);
    // Only now, with the browser gone: it never writes to a closed reader.
    b.devtools.reset();
    b.marionette.reset();
    b.marionettePort = 0;
}

} // namespace harness
