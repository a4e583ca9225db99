local n = 300000
local vocab = {}
for w in ("alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike november oscar papa quebec romeo sierra tango uniform victor whiskey xray yankee zulu red orange yellow green blue indigo violet black white grey brown pink cyan magenta"):gmatch("%S+") do vocab[#vocab + 1] = w end
local buf, x = {}, 42
for i = 1, n do
    x = x * 16807 % 2147483647
    buf[#buf + 1] = vocab[x % 40 + 1]
    buf[#buf + 1] = (i % 12 == 0) and "\n" or " "
end
local text = table.concat(buf)
local counts, words, distinct = {}, 0, 0
for w in text:gmatch("%S+") do
    local c = counts[w]
    if c then counts[w] = c + 1 else counts[w] = 1; distinct = distinct + 1 end
    words = words + 1
end
print("wordcount " .. words .. " " .. distinct .. " " .. counts["alpha"] .. " " .. counts["magenta"])
