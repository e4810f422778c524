// SPDX-License-Identifier: GPL-3.0-or-later
// HTTPS with certificate checks on: a server whose certificate nobody vouches for is refused.
// The certificate is made here, self-signed for 127.0.0.1 (the test servers are built with
// OpenSSL support).
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/download.h"
#include "support/servers.h"
#include "support/tempdir.h"

using namespace taliven;
using namespace taliven::test;

namespace {

// Makes a throwaway RSA key and a certificate signed with it, writes both as PEM files, then
// serves a page over TLS with them to see how the downloader treats the peer. One CurlDownloader
// goes through three stages in order: refused with the old file intact, accepted once the
// certificate is its CA file, and led from a plain HTTP server to the TLS one. The last stage
// relies on the CA file set in the second.
bool writeSelfSigned(const std::string& certPath, const std::string& keyPath) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(2048), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    if (!key || !cert) return false;
    // Version numbers count from zero here, so 2 means X.509 v3, the version that allows the
    // extensions added below.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Valid from an hour ago until a day ahead, so it is already in force at the first handshake.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600L * 24);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    // The address goes in as an IP alternative name because clients match an IP host against that.
    // CA:TRUE lets the certificate act as its own issuer when it is given as the CA file.
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        if (!ext) return false;
        X509_add_ext(cert.get(), ext, -1);
        X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers the fields and extensions set above.
    if (!X509_sign(cert.get(), key.get(), EVP_sha256())) return false;
    FILE* c = std::fopen(certPath.c_str(), "wb");
    FILE* k = std::fopen(keyPath.c_str(), "wb");
    bool ok = c && k && PEM_write_X509(c, cert.get()) &&
              PEM_write_PrivateKey(k, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    if (c) std::fclose(c);
    if (k) std::fclose(k);
    return ok;
}

TEST(HttpsDownload, SelfSignedCertificateIsRefusedUnlessTrusted) {
    TempWorkDir dir;
    const std::string cert = (dir.path() / "cert.pem").string();
    const std::string key = (dir.path() / "key.pem").string();
    ASSERT_TRUE(writeSelfSigned(cert, key));
    httplib::SSLServer server(cert.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    server.Get("/page", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(3000, 's'), "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    // Listening blocks until stop(), hence the thread. The port was bound before, so its number is
    // already known.
    std::thread t([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/page";

    CurlDownloader dl("taliven");
    dl.setConnectTimeoutSeconds(5);
    dir.write("page.txt", "old");
    EXPECT_EQ(dl.fetchHttp(url, "page.txt").why, TransferOutcome::Why::SecureChannel);
    EXPECT_EQ(dir.read("page.txt"), "old");

    // The same server is accepted once its certificate is trusted: the refusal above came from
    // the certificate check, not from a broken server.
    dl.setCaFile(cert);
    EXPECT_TRUE(dl.DownloadFileHttp(url, "page.txt"));
    EXPECT_EQ(dir.read("page.txt"), std::string(3000, 's'));

    // A service that moved to https answers its old http address with 301: followed.
    LocalHttpServer old;
    old.server().Get("/page", [&](const httplib::Request&, httplib::Response& res) {
        res.status = 301;
        res.set_header("Location", url);
    });
    old.start();
    dir.write("page.txt", "old");
    const TransferOutcome moved = dl.fetchHttp(old.url("/page"), "page.txt");
    EXPECT_TRUE(moved.made());
    // The status is that of the final answer, not the 301 on the way.
    EXPECT_EQ(moved.status, 200);
    EXPECT_EQ(dir.read("page.txt"), std::string(3000, 's'));

    // stop() makes the listening call return so that join() can finish; destroying t while still
    // joinable would end the test program.
    server.stop();
    t.join();
}

}  // namespace
