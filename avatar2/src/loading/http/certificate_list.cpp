#include "loading/http/certificate_list.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace avatar::http {

CertificateList::CertificateList(std::string_view pem) {
  if (pem.empty()) return;
  BIO* input = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (input == nullptr) return;
  while (X509* certificate = PEM_read_bio_X509(input, nullptr, nullptr, nullptr)) {
    certificates_.push_back(certificate);
  }
  ERR_clear_error();  // the end of the text reads as an error
  BIO_free(input);
}

CertificateList::~CertificateList() {
  for (X509* certificate : certificates_) X509_free(certificate);
}

void CertificateList::addTo(X509_STORE& store) const {
  for (X509* certificate : certificates_) X509_STORE_add_cert(&store, certificate);
  ERR_clear_error();  // a certificate the store already holds is no failure
}

}  // namespace avatar::http
