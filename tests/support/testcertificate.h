#pragma once
// A throw-away TLS identity for the loopback test server: a self-signed certificate for
// 127.0.0.1 and localhost, made once per test process with OpenSSL. Clients trust it only
// by pointing their CA option at CertificateFile(); nothing else accepts it.
#include <QString>

struct TTestCertificate
{
    QString CertificateFile; // PEM certificate, also the CA file for clients
    QString KeyFile;         // PEM private key
};

// Created on first use in a temporary folder that lives until the process ends.
const TTestCertificate& TestCertificate();
