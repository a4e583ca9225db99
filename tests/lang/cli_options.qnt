;; --version prints after the banner and exits.
;; args --version
QUARN/Rizi 2.7.8.3.1 (vera6-2026-11-10)
