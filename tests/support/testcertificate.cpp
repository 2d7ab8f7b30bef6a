/*
 * Builds one self-signed P-256 certificate and its key with OpenSSL, writes both as PEM files into
 * a process-wide temporary folder and hands out their paths. MakeCertificate fills in the X509
 * fields, adds extensions through AddExtension, signs, then stores both files through WritePem.
 * TestCertificate caches the result in a function-local static, so the work happens once per
 * process. Any OpenSSL or file failure throws std::runtime_error.
 */
#include "support/testcertificate.h"

#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>

namespace {
// Deleter that lets std::unique_ptr release OpenSSL objects with their own free function, so key,
// certificate and extension are freed even when a later step throws.
template <typename T, void (*Free)(T*)> struct TFree
{
    void operator()(T* p) const { Free(p); }
};
using TKey = std::unique_ptr<EVP_PKEY, TFree<EVP_PKEY, EVP_PKEY_free>>;
using TCert = std::unique_ptr<X509, TFree<X509, X509_free>>;
using TExtension = std::unique_ptr<X509_EXTENSION, TFree<X509_EXTENSION, X509_EXTENSION_free>>;

void AddExtension(X509* cert, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are both this certificate; the "hash" subject key identifier reads its
    // public key, so X509_set_pubkey must run before it.
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    TExtension extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    if (!extension || !X509_add_ext(cert, extension.get(), -1))
        throw std::runtime_error("test certificate: extension failed");
}

void WritePem(const QString& path, const std::function<int(FILE*)>& write)
{
    FILE* file = fopen(path.toLocal8Bit().constData(), "wb");
    if (!file)
        throw std::runtime_error("test certificate: can not write file");
    // The file is closed before the result is checked, so a failed write still releases the
    // handle.
    const int ok = write(file);
    fclose(file);
    if (!ok)
        throw std::runtime_error("test certificate: PEM write failed");
}

TTestCertificate MakeCertificate()
{
    // Static, so the folder and the PEM files in it outlive this call and last until the process
    // ends.
    static QTemporaryDir folder;
    TKey key(EVP_EC_gen("P-256"));
    TCert cert(X509_new());
    if (!key || !cert)
        throw std::runtime_error("test certificate: key generation failed");
    // Value 2 selects X.509 version 3, which the extensions below need; validity starts an hour
    // back and runs for 7 * 24 * 3600 = 604800 seconds, seven days.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    AddExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    AddExtension(cert.get(), NID_subject_key_identifier, "hash");
    if (!X509_sign(cert.get(), key.get(), EVP_sha256()))
        throw std::runtime_error("test certificate: signing failed");

    TTestCertificate result;
    result.CertificateFile = folder.filePath(QStringLiteral("test-ca.pem"));
    result.KeyFile = folder.filePath(QStringLiteral("test-key.pem"));
    WritePem(result.CertificateFile, [&](FILE* file) { return PEM_write_X509(file, cert.get()); });
    WritePem(result.KeyFile, [&](FILE* file) {
        return PEM_write_PrivateKey(file, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return result;
}
} // namespace

const TTestCertificate& TestCertificate()
{
    static const TTestCertificate certificate = MakeCertificate();
    return certificate;
}
