local n = 1000000
local buf, k = {}, 0
for i = 1, n do
    k = k + 1; buf[k] = tostring(i)
    k = k + 1; buf[k] = (i % 100 == 0) and "\n" or ","
end
local s = table.concat(buf)
print("strbuild " .. n .. " " .. #s)
