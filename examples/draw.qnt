;; The example script draw.qn and what it prints.
;; args -s {dir}/draw.qn
image size: 120x80 centre pixel: 200.40.40.0
saved and loaded back: 120x80
