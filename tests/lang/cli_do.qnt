;; --do evaluates its argument; options after it are not read.
;; args --do print["done"] --version
done
