/*
 * Builds a short certificate chain with OpenSSL: a self-signed authority, then a server
 * certificate signed with the authority's key. Only the authority's certificate goes to the file;
 * its key is freed before returning, so nothing further can be signed with it. A failed extension,
 * signature or file write gives an empty result.
 */
#include "fake_site/site_tls.hpp"

#include <cstdio>

#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace tovik::site {

namespace {

bool add_extension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  // X509_add_ext stores a copy, so the extension made here still has to be freed.
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

X509* new_certificate(EVP_PKEY* key, const char* common_name, long serial) {
  X509* cert = X509_new();
  // The field counts from zero: 2 means version 3, the one that allows extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  // Starts an hour back, so that a clock running slightly behind does not find the certificate not
  // yet valid.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 30L * 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Tovik tests"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  return cert;
}

}  // namespace

ServerCertificate make_server_certificate(const std::string& ca_path) {
  ServerCertificate out;
  EVP_PKEY* ca_key = EVP_EC_gen("P-256");
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!ca_key || !key) return out;

  X509* ca = new_certificate(ca_key, "Tovik test authority", 1);
  X509_set_issuer_name(ca, X509_get_subject_name(ca));
  // The signature covers the extensions, so signing must come last; the chain of && stops at the
  // first failure.
  bool ok = add_extension(ca, ca, NID_basic_constraints, "critical,CA:TRUE") &&
            add_extension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign") &&
            add_extension(ca, ca, NID_subject_key_identifier, "hash") && X509_sign(ca, ca_key, EVP_sha256()) > 0;

  X509* cert = new_certificate(key, "127.0.0.1", 2);
  // The issuer has to equal the authority's subject name for a client to link the two. The keyid
  // extension below is copied from the authority's key identifier, so the authority must be
  // complete first.
  X509_set_issuer_name(cert, X509_get_subject_name(ca));
  // Valid for the address alone: a request to "localhost" must fail its host check.
  ok = ok && add_extension(cert, ca, NID_subject_alt_name, "IP:127.0.0.1") &&
       add_extension(cert, ca, NID_basic_constraints, "critical,CA:FALSE") &&
       add_extension(cert, ca, NID_ext_key_usage, "serverAuth") &&
       add_extension(cert, ca, NID_authority_key_identifier, "keyid") && X509_sign(cert, ca_key, EVP_sha256()) > 0;

  if (ok) {
    std::FILE* f = std::fopen(ca_path.c_str(), "w");
    ok = f && PEM_write_X509(f, ca) == 1;
    // fclose writes out what is still buffered, so its result counts too; it stands before "&& ok"
    // so that the file is closed even after a failed write.
    if (f) ok = std::fclose(f) == 0 && ok;
  }
  X509_free(ca);
  EVP_PKEY_free(ca_key);
  if (!ok) {
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
  }
  out.certificate = cert;
  out.key = key;
  return out;
}

}  // namespace tovik::site
