#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

typedef struct x509_st X509;
typedef struct x509_store_st X509_STORE;

namespace avatar::http {

// The certificates of a PEM bundle, trusted by every TLS connection of the manager.
class CertificateList {
 public:
  // Reads "CERTIFICATE" blocks one after another until none is left.
  explicit CertificateList(std::string_view pem);
  ~CertificateList();
  CertificateList(const CertificateList&) = delete;
  CertificateList& operator=(const CertificateList&) = delete;

  std::size_t size() const { return certificates_.size(); }
  void addTo(X509_STORE& store) const;

 private:
  std::vector<X509*> certificates_;
};

}  // namespace avatar::http
