// A throw-away certificate authority and a server certificate for 127.0.0.1,
// made fresh at every start; the authority's certificate is written to a file
// that Tovik is told to trust.
#pragma once

#include <string>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace tovik::site {

struct ServerCertificate {
  X509* certificate = nullptr;  // owned by the caller
  EVP_PKEY* key = nullptr;
};

// Makes both and writes the authority's certificate (PEM) to ca_path. Null
// members on failure.
ServerCertificate make_server_certificate(const std::string& ca_path);

}  // namespace tovik::site
